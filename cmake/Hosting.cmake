# SPDX-License-Identifier: GPL-3.0-or-later
# JUCE's own VST3 and LV2 hosting, compiled once into a library for the real-host tests and the host
# torture. It has its own copy of JUCE with the hosting code switched on, so it cannot share the
# plug-in's library; everything it knows of the plug-in comes through the formats.
add_library(ObelonHosting STATIC tests/hosts/HostedPlugin.cpp)
target_include_directories(ObelonHosting PUBLIC tests/hosts
    # For JuceCompat.h alone: the hosts do not use the plug-in's own code.
    source)
target_compile_definitions(ObelonHosting
    PUBLIC
        JUCE_STANDALONE_APPLICATION=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        OBELON_VST3_BINARY="$<TARGET_FILE:ObelonTubeCompressor_VST3>"
        OBELON_LV2_BINARY="$<TARGET_FILE:ObelonTubeCompressor_LV2>"
        OBELON_LV2_URI="${OBELON_LV2_URI}"
        OBELON_LV2_MONO_BINARY="$<TARGET_FILE:ObelonTubeCompressor_LV2_Mono>"
        OBELON_LV2_MONO_URI="${OBELON_LV2_MONO_URI}"
        OBELON_SC_VST3_BINARY="$<TARGET_FILE:ObelonTubeCompressorSC_VST3>"
        OBELON_SC_LV2_BINARY="$<TARGET_FILE:ObelonTubeCompressorSC_LV2>"
        OBELON_SC_LV2_URI="${OBELON_SC_LV2_URI}"
        OBELON_SC_LV2_MONO_BINARY="$<TARGET_FILE:ObelonTubeCompressorSC_LV2_Mono>"
        OBELON_SC_LV2_MONO_URI="${OBELON_SC_LV2_MONO_URI}")
target_link_libraries(ObelonHosting
    # WAV files, to hand the renderer the hosts' input; no FLAC or Ogg (see below).
    PRIVATE juce::juce_audio_processors juce::juce_audio_formats
    PUBLIC juce::juce_recommended_config_flags)
# JUCE's own apps get the system's PNG and JPEG libraries this way where JUCE uses them (Debian's
# JUCE does; a JUCE source tree compiles its own and has no such target).
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(ObelonHosting PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
# JUCE's modules compile into this library, privately; its users still need their headers and the
# definitions the modules were compiled with.
target_include_directories(ObelonHosting INTERFACE $<TARGET_PROPERTY:ObelonHosting,INCLUDE_DIRECTORIES>)
target_compile_definitions(ObelonHosting INTERFACE $<TARGET_PROPERTY:ObelonHosting,COMPILE_DEFINITIONS>)
obelon_enable_warnings(ObelonHosting)
add_dependencies(ObelonHosting ObelonTubeCompressor_VST3 ObelonTubeCompressor_LV2 ObelonTubeCompressor_LV2_Mono
    ObelonTubeCompressorSC_VST3 ${OBELON_SC_LV2_TARGETS})
