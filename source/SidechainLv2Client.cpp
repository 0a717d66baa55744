// SPDX-License-Identifier: GPL-3.0-or-later
// The sidechain edition's stereo LV2: JUCE's LV2 client once more, as a plug-in of its own with a
// stereo main input, a stereo key input and a stereo output.
//
// JUCE's wrapper enables every bus when it builds the processor, and declares a port for each of
// their channels, the main input's first, then the key's, then the outputs. Our metadata step marks
// the key's ports as a sidechain (tools/plugin-files), and our entry point stands in for a key
// port the host leaves unconnected (Lv2EntryPoint.cpp). cmake/SidechainEdition.cmake builds this file.
#undef JucePlugin_Name
#define JucePlugin_Name OBELON_SC_NAME
#undef JucePlugin_LV2URI
#define JucePlugin_LV2URI OBELON_SC_LV2_URI

#define createPluginFilter createSidechainPluginFilter

#define lv2_descriptor juceLv2Descriptor

#include <juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp>
