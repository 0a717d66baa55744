# SPDX-License-Identifier: GPL-3.0-or-later
# JUCE's FLAC format for the command-line tools and their tests. The shared code leaves FLAC out
# (juce_audio_formats.cpp is built with JUCE_USE_FLAC=0) so that the plug-ins do not need libFLAC
# at run time; this library compiles JUCE's FLAC codec once, against the shared code's JUCE, and
# brings the FLAC library with it.
add_library(ObelonFlacFormat STATIC tools/flac-format/FlacFormat.cpp)
target_include_directories(ObelonFlacFormat PRIVATE
    $<TARGET_PROPERTY:ObelonTubeCompressor,INCLUDE_DIRECTORIES>)
# JUCE's own code alone, so JUCE's warning flags rather than the stricter ones on our sources.
target_link_libraries(ObelonFlacFormat PRIVATE ObelonTubeCompressor juce::juce_recommended_warning_flags)

# The system's libFLAC with either JUCE. Debian's JUCE has no FLAC sources of its own, and the
# renderer calls libFLAC's decoder itself (FlacIntegrity): a JUCE source tree's bundled copy
# exports the same C names, so linking both would mix the two libraries' functions in one program.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FLAC REQUIRED IMPORTED_TARGET flac)
target_compile_definitions(ObelonFlacFormat PRIVATE JUCE_INCLUDE_FLAC_CODE=0)
target_link_libraries(ObelonFlacFormat PUBLIC PkgConfig::FLAC)
