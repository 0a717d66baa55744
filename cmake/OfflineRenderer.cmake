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
    tools/obelon-render/KeyFile.cpp
    tools/obelon-render/FileRender.cpp
    tools/obelon-render/BatchProgress.cpp
    tools/obelon-render/BatchRender.cpp
    tools/obelon-render/SignalStatistics.cpp
    tools/obelon-render/LoudnessMeter.cpp
    tools/obelon-render/ConcurrentLoudness.cpp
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
