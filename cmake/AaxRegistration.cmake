# SPDX-License-Identifier: GPL-3.0-or-later
# The AAX registration stand-in: what JUCE's AAX client would register, and the JSON tool that
# prints it (its tests are in cmake/HostChecks.cmake).

# ---------------------------------------------------------------------------------------------
# What JUCE's AAX client registers, computed from the real processor (no AAX SDK needed): for the
# plain plug-in, and (obelon-aax-registration-sc) for the sidechain edition.
foreach(edition plain sidechain)
    if(edition STREQUAL "plain")
        set(library ObelonAaxRegistration)
        set(tool obelon-aax-registration)
    else()
        set(library ObelonAaxRegistrationSidechain)
        set(tool obelon-aax-registration-sc)
    endif()
    add_library(${library} STATIC
        tools/aax-registration/StemFormats.cpp
        tools/aax-registration/PluginIds.cpp
        tools/aax-registration/PluginScan.cpp
        tools/aax-registration/ClientInstance.cpp
        tools/aax-registration/RegistrationJson.cpp)
    target_include_directories(${library} PUBLIC tools/aax-registration)
    if(edition STREQUAL "sidechain")
        target_compile_definitions(${library} PUBLIC OBELON_AAX_SIDECHAIN_EDITION=1
            OBELON_SC_NAME="${OBELON_SC_NAME}" OBELON_SC_PLUGIN_CODE=${OBELON_SC_PLUGIN_CODE_INT}
            OBELON_SC_AAX_IDENTIFIER="${OBELON_SC_AAX_IDENTIFIER}")
    endif()
    obelon_link_shared_code(${library})

    add_executable(${tool} tools/aax-registration/main.cpp)
    target_link_libraries(${tool} PRIVATE ${library})
    obelon_link_shared_code(${tool})
endforeach()
