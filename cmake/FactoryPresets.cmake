# SPDX-License-Identifier: GPL-3.0-or-later
# The factory presets, kept once as state documents in presets/ (exactly what the processor's
# getStateInformation writes), compiled into a small library. From it the build makes the LV2
# presets of both LV2 bundles and the .vstpreset files (cmake/PluginFiles.cmake), and the renderer
# offers them as --preset. Hosts list them under the file's name; the order is this list's.
set(OBELON_FACTORY_PRESETS
    "Vocal"
    "Bass"
    "Acoustic Guitar"
    "Drum Bus"
    "Room Crush"
    "Mix Bus Glue"
    "Gentle Levelling"
    "Smash")

set(OBELON_FACTORY_PRESET_FILES)
foreach(preset IN LISTS OBELON_FACTORY_PRESETS)
    list(APPEND OBELON_FACTORY_PRESET_FILES "${CMAKE_CURRENT_SOURCE_DIR}/presets/${preset}.xml")
endforeach()

juce_add_binary_data(ObelonFactoryPresetData
    HEADER_NAME ObelonFactoryPresetData.h
    NAMESPACE ObelonFactoryPresetData
    SOURCES ${OBELON_FACTORY_PRESET_FILES})

add_library(ObelonFactoryPresets STATIC tools/factory-presets/FactoryPresets.cpp)
target_include_directories(ObelonFactoryPresets PUBLIC tools/factory-presets)
target_link_libraries(ObelonFactoryPresets PRIVATE ObelonFactoryPresetData)
target_compile_features(ObelonFactoryPresets PUBLIC cxx_std_17)
obelon_enable_warnings(ObelonFactoryPresets)
