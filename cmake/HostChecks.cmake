# The AAX registration stand-in with its JSON tool, and the checks that real hosts load the
# plug-in formats built here. Everything is labelled "hosts" in CTest.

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

if(NOT OBELON_BUILD_TESTS)
    return()
endif()

add_executable(ObelonAaxRegistrationTests
    tests/TestMain.cpp
    tests/hosts/AaxRegistrationTests.cpp
    tests/hosts/AaxClientInstanceTests.cpp
    tests/hosts/AaxRegistrationJsonTests.cpp)
target_include_directories(ObelonAaxRegistrationTests PRIVATE tests)
target_link_libraries(ObelonAaxRegistrationTests PRIVATE ObelonAaxRegistration GTest::gtest)
target_compile_definitions(ObelonAaxRegistrationTests PRIVATE
    OBELON_AAX_REGISTRATION_TOOL="$<TARGET_FILE:obelon-aax-registration>"
    OBELON_AAX_REGISTRATION_EXPECTED="${CMAKE_CURRENT_SOURCE_DIR}/tests/hosts/aax-registration.json")
add_dependencies(ObelonAaxRegistrationTests obelon-aax-registration)
obelon_link_shared_code(ObelonAaxRegistrationTests)
gtest_discover_tests(ObelonAaxRegistrationTests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS hosts)

