# SPDX-License-Identifier: GPL-3.0-or-later
# The files that go beside the plug-in binaries, written at build time by obelon-plugin-files
# (tools/plugin-files) from the factory presets (cmake/FactoryPresets.cmake) and from what JUCE
# wrote:
#  - in both LV2 bundles, after JUCE's juce_lv2_helper: the corrected dsp.ttl and manifest.ttl,
#    and the factory presets (presets.ttl). The bundles relink when the tool changes (it holds the
#    presets), so that the step runs again on JUCE's fresh files;
#  - the factory presets as .vstpreset files, in the VST3 preset folder layout
#    "VST3 Presets/<company>/<plug-in>/" of the build folder; cmake/Install.cmake installs them.
add_library(ObelonPluginFilesCore STATIC
    tools/plugin-files/Lv2Metadata.cpp
    tools/plugin-files/Lv2Presets.cpp
    tools/plugin-files/Vst3PresetFile.cpp)
target_include_directories(ObelonPluginFilesCore PUBLIC tools/plugin-files)
target_link_libraries(ObelonPluginFilesCore PUBLIC ObelonFactoryPresets)
obelon_link_shared_code(ObelonPluginFilesCore)

add_executable(obelon-plugin-files tools/plugin-files/Main.cpp)
target_link_libraries(obelon-plugin-files PRIVATE ObelonPluginFilesCore)
target_compile_definitions(obelon-plugin-files PRIVATE OBELON_SC_PLUGIN_CODE=${OBELON_SC_PLUGIN_CODE_INT})
obelon_link_shared_code(obelon-plugin-files)

foreach(edition plain sidechain)
    if(edition STREQUAL "plain")
        set(targets ${OBELON_LV2_TARGETS})
        set(uris ${OBELON_LV2_URIS})
        set(edition_argument)
    else()
        set(targets ${OBELON_SC_LV2_TARGETS})
        set(uris ${OBELON_SC_LV2_URIS})
        set(edition_argument sidechain)
    endif()
    foreach(target uri IN ZIP_LISTS targets uris)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND obelon-plugin-files lv2 "$<TARGET_FILE_DIR:${target}>" "${uri}" ${edition_argument}
            VERBATIM)
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "$<TARGET_FILE:obelon-plugin-files>")
    endforeach()
endforeach()

get_target_property(OBELON_COMPANY_NAME ObelonTubeCompressor JUCE_COMPANY_NAME)
get_target_property(OBELON_PLUGIN_NAME ObelonTubeCompressor JUCE_PLUGIN_NAME)
set(OBELON_VST3_PRESETS_ROOT "${CMAKE_CURRENT_BINARY_DIR}/VST3 Presets")
set(OBELON_VST3_PRESETS_SUBFOLDER "${OBELON_COMPANY_NAME}/${OBELON_PLUGIN_NAME}")
set(OBELON_VST3_PRESET_FILES)
foreach(preset IN LISTS OBELON_FACTORY_PRESETS)
    list(APPEND OBELON_VST3_PRESET_FILES "${OBELON_VST3_PRESETS_ROOT}/${OBELON_VST3_PRESETS_SUBFOLDER}/${preset}.vstpreset")
endforeach()
add_custom_command(OUTPUT ${OBELON_VST3_PRESET_FILES}
    COMMAND obelon-plugin-files vst3 "${OBELON_VST3_PRESETS_ROOT}/${OBELON_VST3_PRESETS_SUBFOLDER}"
    DEPENDS obelon-plugin-files
    VERBATIM)

# The sidechain edition's, in a folder of its own name.
set(OBELON_SC_VST3_PRESETS_SUBFOLDER "${OBELON_COMPANY_NAME}/${OBELON_SC_NAME}")
set(OBELON_SC_VST3_PRESET_FILES)
foreach(preset IN LISTS OBELON_FACTORY_PRESETS)
    list(APPEND OBELON_SC_VST3_PRESET_FILES
        "${OBELON_VST3_PRESETS_ROOT}/${OBELON_SC_VST3_PRESETS_SUBFOLDER}/${preset}.vstpreset")
endforeach()
add_custom_command(OUTPUT ${OBELON_SC_VST3_PRESET_FILES}
    COMMAND obelon-plugin-files vst3 "${OBELON_VST3_PRESETS_ROOT}/${OBELON_SC_VST3_PRESETS_SUBFOLDER}" sidechain
    DEPENDS obelon-plugin-files
    VERBATIM)
add_custom_target(ObelonVst3Presets ALL DEPENDS ${OBELON_VST3_PRESET_FILES} ${OBELON_SC_VST3_PRESET_FILES})
