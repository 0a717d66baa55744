// SPDX-License-Identifier: GPL-3.0-or-later
// The sidechain edition's mono LV2: one main input, one key input and one output. The processor's
// buses start mono (createMonoSidechainPluginFilter) and JUCE's wrapper enables them all, so the
// ports come out as in the stereo edition, one of each. cmake/SidechainEdition.cmake builds this file.
#undef JucePlugin_Name
#define JucePlugin_Name OBELON_SC_LV2_MONO_NAME
#undef JucePlugin_LV2URI
#define JucePlugin_LV2URI OBELON_SC_LV2_MONO_URI

#define createPluginFilter createMonoSidechainPluginFilter

#define lv2_descriptor juceLv2Descriptor

#include <juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp>
