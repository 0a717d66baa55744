# SPDX-License-Identifier: GPL-3.0-or-later
# Every test of the project, from here: the unit test programs and the checks run as scripts, and
# the files that hold the larger ones (the real hosts, the torture, JACK, the install and the
# licence). The fuzz targets belong to the fuzz build (cmake/FuzzTargets.cmake). CTest labels:
# engine, editor, window, plugin, renderer, hosts, torture, jack, install.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# The test programs' main(): JUCE's runtime for the whole run, and JUCE's assertions failing the test
# that trips them. Compiled once for the programs that link the plug-in's code; the host tests compile
# it again against their own JUCE (cmake/HostChecks.cmake).
add_library(ObelonTestMain STATIC tests/TestMain.cpp)
target_link_libraries(ObelonTestMain PUBLIC GTest::gtest)
obelon_link_shared_code(ObelonTestMain)

# Counts every heap allocation a thread makes (tests/support/AllocationCounter.h). ThreadSanitizer
# reports malloc, calloc and realloc to the counter's hooks but not aligned_alloc and posix_memalign:
# under it, the linker sends the program's own calls to those two through the counter.
add_library(ObelonAllocationCounter OBJECT tests/support/AllocationCounter.cpp)
obelon_enable_warnings(ObelonAllocationCounter)
if(OBELON_SANITIZERS MATCHES "thread")
    target_compile_definitions(ObelonAllocationCounter PRIVATE OBELON_WRAPPED_ALIGNED_ALLOCATION)
    target_link_options(ObelonAllocationCounter INTERFACE
        -Wl,--wrap=aligned_alloc -Wl,--wrap=posix_memalign)
endif()

add_executable(ObelonTests
    tests/ParameterTests.cpp
    tests/ProcessorFrameTests.cpp
    tests/CompressorReference.cpp
    tests/ModelTests.cpp
    tests/OversamplingTests.cpp
    tests/HalfBandOversamplerTests.cpp
    tests/StateTests.cpp
    tests/RealtimeSafetyTests.cpp
    tests/BlockEngineTests.cpp
    tests/AutomationTests.cpp
    tests/StateDocumentLimitsTests.cpp
    tests/ModeChangeTests.cpp
    tests/ProcessorLifeCycleTests.cpp
    tests/AliasingTests.cpp
    tests/SidechainTests.cpp
    tests/torture/OutputBound.cpp
    tests/torture/OutputBoundTests.cpp)
target_include_directories(ObelonTests PRIVATE tests)
target_link_libraries(ObelonTests PRIVATE ObelonTestMain ObelonAllocationCounter)
obelon_link_shared_code(ObelonTests)
gtest_discover_tests(ObelonTests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS engine)

add_executable(ObelonEditorTests
    tests/editor/ImageResourceTests.cpp
    tests/editor/StyleTests.cpp
    tests/editor/EditorLayoutTests.cpp
    tests/editor/EditorBehaviourTests.cpp
    tests/editor/EditorPaintTests.cpp
    tests/editor/MeterNeedleTests.cpp
    tests/editor/MeterTimerTests.cpp
    tests/editor/EditorInAWindowTests.cpp)
target_include_directories(ObelonEditorTests PRIVATE tests)
target_link_libraries(ObelonEditorTests PRIVATE ObelonTestMain ObelonAllocationCounter)
# The About box shows the project's version.
target_compile_definitions(ObelonEditorTests PRIVATE OBELON_PROJECT_VERSION="${PROJECT_VERSION}")
obelon_link_shared_code(ObelonEditorTests)
gtest_discover_tests(ObelonEditorTests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS editor)
# The tests that open real desktop windows skip themselves without a display: run them again
# inside a private X server.
add_test(NAME EditorWindowsUnderXvfb
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/with-xvfb.sh" "$<TARGET_FILE:ObelonEditorTests>"
        --gtest_filter=AboutWindow.*:EditorInAWindow.*)
# JUCE loads the X11 libraries at run time and unloads them before LeakSanitizer looks: what
# Xlib keeps for the display would show as leaks from an unknown module. JUCE's own leak
# detector still fails the test for any of our objects left behind.
set_tests_properties(EditorWindowsUnderXvfb PROPERTIES LABELS editor TIMEOUT 120
    ENVIRONMENT "LSAN_OPTIONS=detect_leaks=0")
# The one test that runs JUCE's message loop (to its end) needs a process of its own.
add_test(NAME EditorMeterUnderXvfb
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/with-xvfb.sh" "$<TARGET_FILE:ObelonEditorTests>"
        --gtest_filter=EditorInAWindow.ADisplayRefreshWakesTheRestingNeedle)
set_tests_properties(EditorMeterUnderXvfb PROPERTIES LABELS editor TIMEOUT 120
    ENVIRONMENT "LSAN_OPTIONS=detect_leaks=0;OBELON_MESSAGE_LOOP_TEST=1")

# The Standalone build in a real X window under Xvfb, clicked like a person would.
add_test(NAME StandaloneWindowUnderXvfb
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/with-xvfb.sh"
        "${CMAKE_CURRENT_SOURCE_DIR}/scripts/test-standalone-window.sh"
        "$<TARGET_FILE:ObelonTubeCompressor_Standalone>" "${CMAKE_BINARY_DIR}/window-test")
set_tests_properties(StandaloneWindowUnderXvfb PROPERTIES LABELS window TIMEOUT 180
    ENVIRONMENT "XVFB_SCREEN=1920x1080x24")

# The Standalone on a JACK server of the test's own.
include(cmake/StandaloneJackTest.cmake)

if(OBELON_AVX2_KERNELS)
    # The AVX2 unit must share no out-of-line code with the rest, or a CPU without AVX2 could run it.
    add_test(NAME Avx2KernelsShareNoCode
        COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/check-kernel-isolation.sh"
            "$<TARGET_OBJECTS:ObelonVectorKernels>")
    set_tests_properties(Avx2KernelsShareNoCode PROPERTIES LABELS plugin)
endif()

# A real LV2 host library reads the built bundles.
# The build's LV2 folder holds four plug-ins of ours: each edition in stereo and in mono.
set(OBELON_LV2_PLUGIN_COUNT 4)
add_test(NAME Lv2BundleReadsInLilv
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/check-lv2-bundle.sh"
        "$<TARGET_FILE_DIR:ObelonTubeCompressor_LV2>/.." "${OBELON_LV2_URI}" "$<TARGET_PROPERTY:ObelonTubeCompressor,JUCE_PLUGIN_NAME>" 2
        ${OBELON_LV2_PLUGIN_COUNT} "${PROJECT_VERSION}")
add_test(NAME Lv2MonoBundleReadsInLilv
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/check-lv2-bundle.sh"
        "$<TARGET_FILE_DIR:ObelonTubeCompressor_LV2_Mono>/.." "${OBELON_LV2_MONO_URI}" "${OBELON_LV2_MONO_NAME}" 1
        ${OBELON_LV2_PLUGIN_COUNT} "${PROJECT_VERSION}")
add_test(NAME Lv2SidechainBundleReadsInLilv
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/check-lv2-bundle.sh"
        "$<TARGET_FILE_DIR:ObelonTubeCompressorSC_LV2>/.." "${OBELON_SC_LV2_URI}" "${OBELON_SC_NAME}" 2
        ${OBELON_LV2_PLUGIN_COUNT} "${PROJECT_VERSION}" sidechain)
add_test(NAME Lv2SidechainMonoBundleReadsInLilv
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/check-lv2-bundle.sh"
        "$<TARGET_FILE_DIR:ObelonTubeCompressorSC_LV2_Mono>/.." "${OBELON_SC_LV2_MONO_URI}" "${OBELON_SC_LV2_MONO_NAME}" 1
        ${OBELON_LV2_PLUGIN_COUNT} "${PROJECT_VERSION}" sidechain)
set_tests_properties(Lv2SidechainBundleReadsInLilv Lv2SidechainMonoBundleReadsInLilv PROPERTIES LABELS plugin)
set_tests_properties(Lv2BundleReadsInLilv Lv2MonoBundleReadsInLilv PROPERTIES LABELS plugin)

# docs/DEVELOPERS.md stays true to the tree.
add_test(NAME DocsMatchTheTree COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/check-docs.sh" "${CMAKE_CURRENT_SOURCE_DIR}")
set_tests_properties(DocsMatchTheTree PROPERTIES LABELS plugin)

# The plug-ins load on machines without libFLAC and libebur128: only the renderer uses them.
add_test(NAME PluginsDoNotNeedRendererLibraries
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/check-plugin-libraries.sh"
        "$<TARGET_FILE:ObelonTubeCompressor_VST3>" "$<TARGET_FILE:ObelonTubeCompressor_LV2>"
        "$<TARGET_FILE:ObelonTubeCompressor_LV2_Mono>" "$<TARGET_FILE:ObelonTubeCompressorSC_VST3>"
        "$<TARGET_FILE:ObelonTubeCompressorSC_LV2>" "$<TARGET_FILE:ObelonTubeCompressorSC_LV2_Mono>")
set_tests_properties(PluginsDoNotNeedRendererLibraries PROPERTIES LABELS plugin)

# Each plug-in binary exports its format's entry points alone, and the mono LV2 stays the mono one
# when the stereo one was opened first with RTLD_GLOBAL.
list(JOIN OBELON_VST3_EXPORTS "," OBELON_VST3_EXPORT_LIST)
list(JOIN OBELON_LV2_EXPORTS "," OBELON_LV2_EXPORT_LIST)
add_test(NAME PluginsExportOnlyTheirEntryPoints
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/check-plugin-exports.sh"
        "$<TARGET_FILE:ObelonTubeCompressor_VST3>" "${OBELON_VST3_EXPORT_LIST}"
        "$<TARGET_FILE:ObelonTubeCompressor_LV2>" "${OBELON_LV2_EXPORT_LIST}"
        "$<TARGET_FILE:ObelonTubeCompressor_LV2_Mono>" "${OBELON_LV2_EXPORT_LIST}"
        "${OBELON_LV2_MONO_URI}")
add_test(NAME SidechainPluginsExportOnlyTheirEntryPoints
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/check-plugin-exports.sh"
        "$<TARGET_FILE:ObelonTubeCompressorSC_VST3>" "${OBELON_VST3_EXPORT_LIST}"
        "$<TARGET_FILE:ObelonTubeCompressorSC_LV2>" "${OBELON_LV2_EXPORT_LIST}"
        "$<TARGET_FILE:ObelonTubeCompressorSC_LV2_Mono>" "${OBELON_LV2_EXPORT_LIST}"
        "${OBELON_SC_LV2_MONO_URI}")
set_tests_properties(PluginsExportOnlyTheirEntryPoints SidechainPluginsExportOnlyTheirEntryPoints
    PROPERTIES LABELS plugin)

include(cmake/LicenceChecks.cmake)

# The built VST3 and LV2 in JUCE's own hosting, tortured; in the sanitized builds too.
if(NOT TARGET ObelonHosting)
    include(cmake/Hosting.cmake)
endif()
include(cmake/HostTorture.cmake)

# Without root or sudo, the dependency script says what to run as root.
add_test(NAME InstallDependenciesWithoutRoot
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check-install-dependencies.sh"
        "${CMAKE_CURRENT_SOURCE_DIR}/scripts/install-dependencies.sh")
set_tests_properties(InstallDependenciesWithoutRoot PROPERTIES LABELS install)

# The factory presets, the LV2 metadata and the VST3 preset files.
add_executable(ObelonPluginFilesTests
    tests/plugin-files/FactoryPresetTests.cpp
    tests/plugin-files/Lv2MetadataTests.cpp
    tests/plugin-files/Vst3PresetFileTests.cpp)
target_include_directories(ObelonPluginFilesTests PRIVATE tests)
target_link_libraries(ObelonPluginFilesTests PRIVATE ObelonPluginFilesCore ObelonTestMain)
obelon_link_shared_code(ObelonPluginFilesTests)
gtest_discover_tests(ObelonPluginFilesTests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS plugin)

# ---------------------------------------------------------------------------------------------
# The command-line tools: the renderer run as a user would, the AAX registration stand-in, the real
# hosts, and the installed and packaged copies.
if(OBELON_BUILD_TOOLS)
    # The tests run the built tool as a user would, and check its files against the processor.
    add_executable(ObelonRenderTests
        tests/render/RenderToolRunner.cpp
        tests/render/RenderTestFiles.cpp
        tests/render/BadInputTests.cpp
        tests/render/OutputPathTests.cpp
        tests/render/ParameterOptionTests.cpp
        tests/render/RenderOutputTests.cpp
        tests/render/LatencyCompensationTests.cpp
        tests/render/KeyedRenderTests.cpp
        tests/render/StateOptionTests.cpp
        tests/render/PresetOptionTests.cpp
        tests/render/DemoRenderTests.cpp
        tests/render/NonFiniteOutputTests.cpp
        tests/render/InterruptionTests.cpp
        tests/render/BatchRenderTests.cpp
        tests/render/RenderPlotTests.cpp
        tests/render/FileNameTextTests.cpp
        tests/render/MetadataTextTests.cpp
        tests/render/FlacIntegrityTests.cpp
        tests/render/CommandLineTests.cpp
        tests/render/BatchProgressTests.cpp
        tests/render/LoudnessTests.cpp
        tests/render/ConcurrentLoudnessTests.cpp)
    target_include_directories(ObelonRenderTests PRIVATE tests tests/render)
    target_compile_definitions(ObelonRenderTests PRIVATE
        OBELON_RENDER_EXECUTABLE="$<TARGET_FILE:obelon-render>"
        OBELON_INTERRUPTION_PROBE="$<TARGET_FILE:obelon-interruption-probe>"
        OBELON_PROJECT_VERSION="${PROJECT_VERSION}"
        OBELON_STATE_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus/ObelonStateFuzzer")
    add_dependencies(ObelonRenderTests obelon-render obelon-interruption-probe)
    target_link_libraries(ObelonRenderTests PRIVATE ObelonRenderCore ObelonTestMain)
    obelon_link_shared_code(ObelonRenderTests)
    gtest_discover_tests(ObelonRenderTests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS renderer)

    # The vector kernels chosen by what the CPU has and the system allows, on CPUs emulated by
    # qemu-user: one without AVX, and one with AVX2 whose AVX state no system can enable.
    add_test(NAME CpuDispatchUnderQemu
        COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tests/render/check-cpu-dispatch.sh" "$<TARGET_FILE:obelon-render>")
    set_tests_properties(CpuDispatchUnderQemu PROPERTIES LABELS renderer TIMEOUT 300)

    # Holds a temporary file and waits for signals: shows what a second Ctrl-C does to a run that
    # is stuck where the render loop cannot poll.
    add_executable(obelon-interruption-probe tests/render/InterruptionProbe.cpp)
    target_link_libraries(obelon-interruption-probe PRIVATE ObelonRenderCore)
    obelon_link_shared_code(obelon-interruption-probe)

    include(cmake/HostChecks.cmake)
    include(cmake/InstallChecks.cmake)
endif()
