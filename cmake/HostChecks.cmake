# SPDX-License-Identifier: GPL-3.0-or-later
# The tests of the AAX registration stand-in, and the checks that real hosts load the plug-in formats
# built here. Everything is labelled "hosts" in CTest.

add_executable(ObelonAaxRegistrationTests
    tests/hosts/AaxRegistrationTests.cpp
    tests/hosts/AaxClientInstanceTests.cpp
    tests/hosts/AaxRegistrationJsonTests.cpp)
target_include_directories(ObelonAaxRegistrationTests PRIVATE tests)
target_link_libraries(ObelonAaxRegistrationTests PRIVATE ObelonAaxRegistration ObelonTestMain)
target_compile_definitions(ObelonAaxRegistrationTests PRIVATE
    OBELON_AAX_REGISTRATION_TOOL="$<TARGET_FILE:obelon-aax-registration>"
    OBELON_AAX_REGISTRATION_EXPECTED="${CMAKE_CURRENT_SOURCE_DIR}/tests/hosts/aax-registration.json"
    OBELON_AAX_REGISTRATION_SC_TOOL="$<TARGET_FILE:obelon-aax-registration-sc>"
    OBELON_AAX_REGISTRATION_SC_EXPECTED="${CMAKE_CURRENT_SOURCE_DIR}/tests/hosts/aax-registration-sc.json"
    OBELON_PROJECT_VERSION="${PROJECT_VERSION}")
add_dependencies(ObelonAaxRegistrationTests obelon-aax-registration obelon-aax-registration-sc)
obelon_link_shared_code(ObelonAaxRegistrationTests)
gtest_discover_tests(ObelonAaxRegistrationTests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS hosts)

# ---------------------------------------------------------------------------------------------
# Real hosts: JUCE's own VST3 and LV2 hosting (ObelonHosting, cmake/Hosting.cmake) loads the bundles
# built here. The host program cannot link the plug-in's library; the processor's own output comes
# from a small renderer that does.
add_executable(ObelonReferenceRender tests/hosts/ReferenceRender.cpp)
target_include_directories(ObelonReferenceRender PRIVATE tests)
obelon_link_shared_code(ObelonReferenceRender)

add_executable(ObelonHostTests
    tests/TestMain.cpp
    tests/hosts/RealHostTests.cpp
    tests/hosts/PresetHostTests.cpp
    tests/hosts/SidechainHostTests.cpp)
# The version the plug-ins must report, the project's (the VersionsAgree test runs the check); the
# factory presets are compared with what the renderer plays for them.
target_compile_definitions(ObelonHostTests PRIVATE
    OBELON_REFERENCE_RENDER="$<TARGET_FILE:ObelonReferenceRender>"
    OBELON_PROJECT_VERSION="${PROJECT_VERSION}"
    OBELON_RENDER_EXECUTABLE="$<TARGET_FILE:obelon-render>"
    OBELON_VST3_PRESET_FOLDER="${OBELON_VST3_PRESETS_ROOT}/${OBELON_VST3_PRESETS_SUBFOLDER}")
target_include_directories(ObelonHostTests PRIVATE tests)
target_link_libraries(ObelonHostTests PRIVATE ObelonHosting ObelonFactoryPresets GTest::gtest)
obelon_enable_warnings(ObelonHostTests)
# No JUCE_LOG_ASSERTIONS here, unlike the plug-in's own tests: JUCE's VST3 wrapper on Linux sends
# its latency change from the plug-in's own message thread when no editor is open, which trips the
# VST3 host's message-thread assertion although the host copes (the latency test shows it does).
add_dependencies(ObelonHostTests ObelonTubeCompressor_VST3 ObelonTubeCompressor_LV2 ObelonTubeCompressor_LV2_Mono
    ObelonTubeCompressorSC_VST3 ${OBELON_SC_LV2_TARGETS} ObelonReferenceRender obelon-render ObelonVst3Presets)
# An empty home folder: JUCE's LV2 host searches ~/.lv2 before the build folder, and lilv keeps
# the first copy of a URI it finds, so an installed plug-in would otherwise be tested instead.
gtest_discover_tests(ObelonHostTests DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS hosts ENVIRONMENT "HOME=${CMAKE_CURRENT_BINARY_DIR}/host-tests-home")

# The LV2 in lilv itself, switched off and on as an LV2 host does (deactivate, activate): it must
# start as a new instance would. Plain lilv, without JUCE, as Ardour and other hosts use it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OBELON_LILV REQUIRED IMPORTED_TARGET lilv-0)
add_executable(obelon-lv2-reactivation-check tests/hosts/Lv2ReactivationCheck.cpp)
target_link_libraries(obelon-lv2-reactivation-check PRIVATE PkgConfig::OBELON_LILV)
obelon_enable_warnings(obelon-lv2-reactivation-check)
add_dependencies(obelon-lv2-reactivation-check ObelonTubeCompressor_LV2 ObelonTubeCompressor_LV2_Mono)
add_test(NAME Lv2StartsCleanAfterReactivation
    COMMAND obelon-lv2-reactivation-check "$<TARGET_FILE_DIR:ObelonTubeCompressor_LV2>" "${OBELON_LV2_URI}")
add_test(NAME Lv2MonoStartsCleanAfterReactivation
    COMMAND obelon-lv2-reactivation-check "$<TARGET_FILE_DIR:ObelonTubeCompressor_LV2_Mono>" "${OBELON_LV2_MONO_URI}")
set_tests_properties(Lv2StartsCleanAfterReactivation Lv2MonoStartsCleanAfterReactivation PROPERTIES LABELS hosts)

# The sidechain edition's LV2s in lilv: their key ports as hosts find them, unconnected and fed.
add_executable(obelon-lv2-sidechain-check tests/hosts/Lv2SidechainCheck.cpp)
target_link_libraries(obelon-lv2-sidechain-check PRIVATE PkgConfig::OBELON_LILV)
obelon_enable_warnings(obelon-lv2-sidechain-check)
add_dependencies(obelon-lv2-sidechain-check ${OBELON_SC_LV2_TARGETS})
foreach(target uri IN ZIP_LISTS OBELON_SC_LV2_TARGETS OBELON_SC_LV2_URIS)
    add_test(NAME ${target}KeyPortsInLilv
        COMMAND obelon-lv2-sidechain-check "$<TARGET_FILE_DIR:${target}>" "${uri}")
    set_tests_properties(${target}KeyPortsInLilv PROPERTIES LABELS hosts)
endforeach()

# Ardour and jalv, driven by scripts (cmake/RealHostScripts.cmake).
include(cmake/RealHostScripts.cmake)
