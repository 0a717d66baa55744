// SPDX-License-Identifier: GPL-3.0-or-later
// The sidechain edition's VST3: JUCE's VST3 client once more, as a plug-in of its own.
//
// JUCE's VST3 wrapper takes everything that makes it this plug-in from the macros below: its name
// and the plug-in code its class IDs are made from. The processor comes from the edition's own
// factory function; its key is an auxiliary input bus, inactive until the host activates it.
// cmake/SidechainEdition.cmake builds this file.
#undef JucePlugin_Name
#define JucePlugin_Name OBELON_SC_NAME
#undef JucePlugin_Desc
#define JucePlugin_Desc OBELON_SC_NAME
#undef JucePlugin_PluginCode
#define JucePlugin_PluginCode OBELON_SC_PLUGIN_CODE

#define createPluginFilter createSidechainPluginFilter

// Our own entry point (Vst3EntryPoint.cpp) stands in front of JUCE's, as in the plain VST3.
#define GetPluginFactory juceGetPluginFactory

#include <juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp>
