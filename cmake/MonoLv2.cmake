# SPDX-License-Identifier: GPL-3.0-or-later
# The mono LV2, beside the stereo one that juce_add_plugin makes. JUCE's LV2 wrapper serves one
# plug-in per binary, so the mono one is a second LV2 module: it links the same shared-code library
# (nothing of the product or of JUCE's modules is compiled again) and compiles only JUCE's LV2
# client, through source/Lv2MonoClient.cpp, with its own URI, name and channels, plus our entry
# point. JUCE's juce_lv2_helper then writes its Turtle files, as for the stereo bundle.
set(OBELON_LV2_MONO_URI "${OBELON_LV2_URI}-mono")
set(OBELON_LV2_MONO_NAME "VEK Obelon Tube Compressor (Mono)")
# The bundle's and the binary's name: no parentheses in a file name that users type.
set(OBELON_LV2_MONO_PRODUCT "VEK Obelon Tube Compressor Mono")

add_library(ObelonTubeCompressor_LV2_Mono MODULE source/Lv2MonoClient.cpp source/Lv2EntryPoint.cpp
    source/Lv2Instances.cpp)
# What the LV2 wrapper target gets from juce_add_plugin, without the wrapper's own source, which
# Lv2MonoClient.cpp includes.
target_include_directories(ObelonTubeCompressor_LV2_Mono PRIVATE
    $<TARGET_PROPERTY:ObelonTubeCompressor,INCLUDE_DIRECTORIES>)
target_compile_definitions(ObelonTubeCompressor_LV2_Mono PRIVATE
    $<TARGET_PROPERTY:juce_audio_plugin_client_LV2,INTERFACE_COMPILE_DEFINITIONS>
    OBELON_LV2_MONO_URI="${OBELON_LV2_MONO_URI}"
    OBELON_LV2_MONO_NAME="${OBELON_LV2_MONO_NAME}")
target_compile_features(ObelonTubeCompressor_LV2_Mono PRIVATE cxx_std_17)
target_link_libraries(ObelonTubeCompressor_LV2_Mono PRIVATE ObelonTubeCompressor)
target_link_options(ObelonTubeCompressor_LV2_Mono PRIVATE "-Wl,--no-undefined")

set(OBELON_LV2_MONO_BUNDLE
    "$<GENEX_EVAL:$<TARGET_PROPERTY:ObelonTubeCompressor,LIBRARY_OUTPUT_DIRECTORY>>/LV2/${OBELON_LV2_MONO_PRODUCT}.lv2")
set_target_properties(ObelonTubeCompressor_LV2_Mono PROPERTIES
    OUTPUT_NAME "${OBELON_LV2_MONO_PRODUCT}"
    LIBRARY_OUTPUT_DIRECTORY "${OBELON_LV2_MONO_BUNDLE}"
    # Where cmake/Install.cmake finds the bundle, under the name JUCE gives its own targets' bundles.
    JUCE_PLUGIN_ARTEFACT_FILE "${OBELON_LV2_MONO_BUNDLE}"
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

add_custom_command(TARGET ObelonTubeCompressor_LV2_Mono POST_BUILD
    COMMAND juce_lv2_helper "$<TARGET_FILE:ObelonTubeCompressor_LV2_Mono>"
    VERBATIM)
add_dependencies(ObelonTubeCompressor_All ObelonTubeCompressor_LV2_Mono)

# Both LV2s, for the steps that treat them alike.
set(OBELON_LV2_TARGETS ObelonTubeCompressor_LV2 ObelonTubeCompressor_LV2_Mono)
set(OBELON_LV2_URIS "${OBELON_LV2_URI}" "${OBELON_LV2_MONO_URI}")
