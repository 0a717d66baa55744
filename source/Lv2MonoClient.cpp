// SPDX-License-Identifier: GPL-3.0-or-later
// The mono LV2: JUCE's LV2 client once more, as a plug-in of its own with one input and one output.
//
// JUCE's LV2 wrapper serves one plug-in per binary, and reads everything that makes it that plug-in
// from the macros below: its URI (also the prefix of its parameters and of the state key), its name,
// and its channels. The processor, its state document and its window are the shared library's, as
// for the stereo LV2; this file is the only one compiled differently (cmake/MonoLv2.cmake).
#undef JucePlugin_Name
#define JucePlugin_Name OBELON_LV2_MONO_NAME
#undef JucePlugin_LV2URI
#define JucePlugin_LV2URI OBELON_LV2_MONO_URI

// The wrapper sets the processor up with the first {inputs, outputs} pair and declares the ports
// from it: hosts see exactly one audio input and one audio output.
// clang-format off
#define JucePlugin_PreferredChannelConfigurations {1, 1}
// clang-format on

// Our own entry point (Lv2EntryPoint.cpp) stands in front of JUCE's, as in the stereo LV2.
#define lv2_descriptor juceLv2Descriptor

#include <juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp>
