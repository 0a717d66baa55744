# SPDX-License-Identifier: GPL-3.0-or-later
# The offline renderer: the plug-in's processor run on audio files from the command line, the way
# a host renders offline. Its parts live in a library of their own, which the tests also link to
# check single parts (the picture, the measurements) without running the tool. It alone brings the
# FLAC format (cmake/FlacFormat.cmake), which the plug-ins leave out.
add_library(ObelonRenderCore STATIC
    tools/obelon-render/CommandLine.cpp
    tools/obelon-render/OutsideText.cpp
    tools/obelon-render/SymbolicLinks.cpp
    tools/obelon-render/ParameterSettings.cpp
    tools/obelon-render/ParameterUnits.cpp
    tools/obelon-render/OversamplingModeNames.cpp
    tools/obelon-render/ProcessorSetup.cpp
    tools/obelon-render/ShortReadCounter.cpp
    tools/obelon-render/AudioFileIO.cpp
    tools/obelon-render/OutputFormats.cpp
    tools/obelon-render/FlacIntegrity.cpp
    tools/obelon-render/WavChunks.cpp
    tools/obelon-render/AiffChunks.cpp
    tools/obelon-render/HiddenChunksStream.cpp
    tools/obelon-render/PendingFile.cpp
    tools/obelon-render/OutputPaths.cpp
    tools/obelon-render/DemoSignal.cpp
    tools/obelon-render/OfflineRenderer.cpp
    tools/obelon-render/RenderHistory.cpp
    tools/obelon-render/RenderPlot.cpp
    tools/obelon-render/FiniteOutput.cpp
    tools/obelon-render/FileRender.cpp
    tools/obelon-render/BatchProgress.cpp
    tools/obelon-render/BatchRender.cpp
    tools/obelon-render/SignalStatistics.cpp
    tools/obelon-render/LoudnessMeter.cpp
    tools/obelon-render/ConsoleReport.cpp
    tools/obelon-render/Interruption.cpp)
target_include_directories(ObelonRenderCore PUBLIC tools/obelon-render)
find_package(Threads REQUIRED)
# ObelonFlacFormat brings the system's libFLAC, whose decoder FlacIntegrity also calls. The
# loudness (EBU R128) comes from Debian's libebur128; like libFLAC, only the renderer needs it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(EBUR128 REQUIRED IMPORTED_TARGET libebur128)
target_link_libraries(ObelonRenderCore PUBLIC Threads::Threads ObelonFlacFormat PkgConfig::EBUR128 ObelonFactoryPresets)
obelon_link_shared_code(ObelonRenderCore)

add_executable(obelon-render tools/obelon-render/Main.cpp)
target_link_libraries(obelon-render PRIVATE ObelonRenderCore)
obelon_link_shared_code(obelon-render)

if(OBELON_BUILD_TESTS)
    # The tests run the built tool as a user would, and check its files against the processor.
    add_executable(ObelonRenderTests
        tests/TestMain.cpp
        tests/render/RenderToolRunner.cpp
        tests/render/RenderTestFiles.cpp
        tests/render/BadInputTests.cpp
        tests/render/OutputPathTests.cpp
        tests/render/ParameterOptionTests.cpp
        tests/render/RenderOutputTests.cpp
        tests/render/LatencyCompensationTests.cpp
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
        tests/render/LoudnessTests.cpp)
    target_include_directories(ObelonRenderTests PRIVATE tests tests/render)
    target_compile_definitions(ObelonRenderTests PRIVATE
        OBELON_RENDER_EXECUTABLE="$<TARGET_FILE:obelon-render>"
        OBELON_INTERRUPTION_PROBE="$<TARGET_FILE:obelon-interruption-probe>"
        OBELON_PROJECT_VERSION="${PROJECT_VERSION}"
        OBELON_STATE_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus/ObelonStateFuzzer")
    add_dependencies(ObelonRenderTests obelon-render obelon-interruption-probe)
    target_link_libraries(ObelonRenderTests PRIVATE ObelonRenderCore GTest::gtest)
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
endif()
