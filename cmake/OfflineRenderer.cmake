# The offline renderer: the plug-in's processor run on audio files from the command line, the way
# a host renders offline. It links the shared code like the plug-in formats do, and the FLAC format
# (cmake/FlacFormat.cmake) that the plug-ins leave out.
add_executable(obelon-render
    tools/obelon-render/Main.cpp
    tools/obelon-render/CommandLine.cpp
    tools/obelon-render/ParameterSettings.cpp
    tools/obelon-render/OversamplingModeNames.cpp
    tools/obelon-render/ProcessorSetup.cpp
    tools/obelon-render/AudioFileIO.cpp
    tools/obelon-render/PendingFile.cpp
    tools/obelon-render/OutputPaths.cpp
    tools/obelon-render/DemoSignal.cpp
    tools/obelon-render/OfflineRenderer.cpp
    tools/obelon-render/SignalStatistics.cpp
    tools/obelon-render/ConsoleReport.cpp
    tools/obelon-render/Interruption.cpp)
target_link_libraries(obelon-render PRIVATE ObelonFlacFormat)
obelon_link_shared_code(obelon-render)

if(OBELON_BUILD_TESTS)
    # The tests run the built tool as a user would, and check its files against the processor.
    add_executable(ObelonRenderTests
        tests/TestMain.cpp
        tests/render/RenderToolRunner.cpp
        tests/render/RenderTestFiles.cpp
        tests/render/BadInputTests.cpp
        tests/render/ParameterOptionTests.cpp
        tests/render/RenderOutputTests.cpp
        tests/render/LatencyCompensationTests.cpp
        tests/render/StateOptionTests.cpp
        tests/render/DemoRenderTests.cpp)
    target_include_directories(ObelonRenderTests PRIVATE tests tests/render)
    target_compile_definitions(ObelonRenderTests PRIVATE
        OBELON_RENDER_EXECUTABLE="$<TARGET_FILE:obelon-render>")
    add_dependencies(ObelonRenderTests obelon-render)
    target_link_libraries(ObelonRenderTests PRIVATE ObelonFlacFormat GTest::gtest)
    obelon_link_shared_code(ObelonRenderTests)
    gtest_discover_tests(ObelonRenderTests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS renderer)
endif()
