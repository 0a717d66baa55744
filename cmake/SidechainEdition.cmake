# SPDX-License-Identifier: GPL-3.0-or-later
# The sidechain edition: the same compressor with a key input, as plug-ins of their own beside the
# plain ones. Like the mono LV2 (cmake/MonoLv2.cmake), each is a module on the one shared-code
# library that compiles only JUCE's client for its format, under the edition's name, codes and
# URIs (source/Sidechain*Client.cpp), plus our entry point. The processor is the same class, built
# with Edition::sidechain by the edition's own factory function.
#
# The edition's identity, fixed from its first release on: hosts keep sessions by these.
set(OBELON_SC_NAME "VEK Obelon Tube Compressor SC")
set(OBELON_SC_PLUGIN_CODE VEKS)
set(OBELON_SC_AAX_IDENTIFIER "com.QuenmarAudio.VEKObelonTubeCompressorSC")
set(OBELON_SC_LV2_URI "${OBELON_LV2_URI}-sc")
set(OBELON_SC_LV2_MONO_URI "${OBELON_LV2_URI}-sc-mono")
set(OBELON_SC_LV2_MONO_NAME "VEK Obelon Tube Compressor SC (Mono)")
set(OBELON_SC_LV2_MONO_PRODUCT "VEK Obelon Tube Compressor SC Mono")

# The processor names itself (getName) in either edition.
target_compile_definitions(ObelonTubeCompressor PRIVATE OBELON_SIDECHAIN_NAME="${OBELON_SC_NAME}")

# The four-character code as JUCE spells it for the compiler: 'VEKS' as the integer 0x56454b53.
string(HEX "${OBELON_SC_PLUGIN_CODE}" _code_hex)
set(OBELON_SC_PLUGIN_CODE_INT "0x${_code_hex}")

# One module of the edition: `client` is the file that compiles JUCE's client for it, `artefact`
# the folder hosts find (a bundle), `binary_dir` where the binary goes inside it.
function(obelon_sidechain_module target client output_name artefact binary_dir)
    add_library(${target} MODULE ${client} ${ARGN})
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:ObelonTubeCompressor,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        OBELON_SC_NAME="${OBELON_SC_NAME}"
        OBELON_SC_PLUGIN_CODE=${OBELON_SC_PLUGIN_CODE_INT}
        OBELON_SC_LV2_URI="${OBELON_SC_LV2_URI}"
        OBELON_SC_LV2_MONO_URI="${OBELON_SC_LV2_MONO_URI}"
        OBELON_SC_LV2_MONO_NAME="${OBELON_SC_LV2_MONO_NAME}")
    target_compile_features(${target} PRIVATE cxx_std_17)
    target_link_libraries(${target} PRIVATE ObelonTubeCompressor)
    target_link_options(${target} PRIVATE "-Wl,--no-undefined")
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME "${output_name}"
        LIBRARY_OUTPUT_DIRECTORY "${binary_dir}"
        JUCE_PLUGIN_ARTEFACT_FILE "${artefact}"
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
    add_dependencies(ObelonTubeCompressor_All ${target})
endfunction()

set(_products "$<GENEX_EVAL:$<TARGET_PROPERTY:ObelonTubeCompressor,LIBRARY_OUTPUT_DIRECTORY>>")

# VST3: a bundle as JUCE lays out the plain one's.
set(OBELON_SC_VST3_BUNDLE "${_products}/VST3/${OBELON_SC_NAME}.vst3")
obelon_sidechain_module(ObelonTubeCompressorSC_VST3 source/SidechainVst3Client.cpp "${OBELON_SC_NAME}"
    "${OBELON_SC_VST3_BUNDLE}" "${OBELON_SC_VST3_BUNDLE}/Contents/${JUCE_TARGET_ARCHITECTURE}-linux"
    source/Vst3EntryPoint.cpp source/Vst3StateLoad.cpp)
target_compile_definitions(ObelonTubeCompressorSC_VST3 PRIVATE
    $<TARGET_PROPERTY:juce_audio_plugin_client_VST3,INTERFACE_COMPILE_DEFINITIONS>)
target_include_directories(ObelonTubeCompressorSC_VST3 PRIVATE
    $<TARGET_PROPERTY:juce_audio_plugin_client_VST3,INTERFACE_INCLUDE_DIRECTORIES>)
set_target_properties(ObelonTubeCompressorSC_VST3 PROPERTIES SUFFIX .so)
# JUCE 8's client compiles VST3 SDK sources that spell four-character codes as 'CcnK', which GCC
# warns of in the lexer, where no pragma reaches.
set_source_files_properties(source/SidechainVst3Client.cpp PROPERTIES COMPILE_OPTIONS -Wno-multichar)

# LV2, stereo and mono, each a bundle with the Turtle files JUCE's helper writes.
set(OBELON_SC_LV2_BUNDLE "${_products}/LV2/${OBELON_SC_NAME}.lv2")
set(OBELON_SC_LV2_MONO_BUNDLE "${_products}/LV2/${OBELON_SC_LV2_MONO_PRODUCT}.lv2")
obelon_sidechain_module(ObelonTubeCompressorSC_LV2 source/SidechainLv2Client.cpp "${OBELON_SC_NAME}"
    "${OBELON_SC_LV2_BUNDLE}" "${OBELON_SC_LV2_BUNDLE}" source/Lv2EntryPoint.cpp source/Lv2Instances.cpp)
obelon_sidechain_module(ObelonTubeCompressorSC_LV2_Mono source/SidechainLv2MonoClient.cpp
    "${OBELON_SC_LV2_MONO_PRODUCT}" "${OBELON_SC_LV2_MONO_BUNDLE}" "${OBELON_SC_LV2_MONO_BUNDLE}"
    source/Lv2EntryPoint.cpp source/Lv2Instances.cpp)
foreach(target ObelonTubeCompressorSC_LV2 ObelonTubeCompressorSC_LV2_Mono)
    target_compile_definitions(${target} PRIVATE OBELON_LV2_KEY_PORTS=1
        $<TARGET_PROPERTY:juce_audio_plugin_client_LV2,INTERFACE_COMPILE_DEFINITIONS>)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND juce_lv2_helper "$<TARGET_FILE:${target}>"
        VERBATIM)
endforeach()

set(OBELON_SC_LV2_TARGETS ObelonTubeCompressorSC_LV2 ObelonTubeCompressorSC_LV2_Mono)
set(OBELON_SC_LV2_URIS "${OBELON_SC_LV2_URI}" "${OBELON_SC_LV2_MONO_URI}")
