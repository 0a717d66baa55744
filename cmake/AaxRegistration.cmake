# SPDX-License-Identifier: GPL-3.0-or-later
# The AAX registration stand-in: what JUCE's AAX client would register, and the JSON tool that
# prints it (its tests are in cmake/HostChecks.cmake).

# ---------------------------------------------------------------------------------------------
# What JUCE's AAX client registers, computed from the real processor (no AAX SDK needed).
add_library(ObelonAaxRegistration STATIC
    tools/aax-registration/StemFormats.cpp
    tools/aax-registration/PluginIds.cpp
    tools/aax-registration/PluginScan.cpp
    tools/aax-registration/ClientInstance.cpp
    tools/aax-registration/RegistrationJson.cpp)
target_include_directories(ObelonAaxRegistration PUBLIC tools/aax-registration)
obelon_link_shared_code(ObelonAaxRegistration)

add_executable(obelon-aax-registration tools/aax-registration/main.cpp)
target_link_libraries(obelon-aax-registration PRIVATE ObelonAaxRegistration)
obelon_link_shared_code(obelon-aax-registration)
