// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FactoryPresets.h"

#include <juce_core/juce_core.h>

// The factory presets as LV2 presets of one plug-in (the stereo or the mono LV2), in the state
// format of JUCE's LV2 wrapper: the processor's state document under "<plug-in URI>:StateString",
// as a string in JUCE's base-64 form (MemoryBlock::toBase64Encoding), which is what the wrapper
// stores and restores. The manifest names each preset and points to presets.ttl, which holds the
// states; hosts load it when a preset is chosen (lilv_world_load_resource), and with the plug-in's
// own description, for the hosts that do not.
namespace Lv2Presets
{
inline constexpr const char* presetsFile = "presets.ttl";

// "<plug-in URI>:preset-drum-bus" for "Drum Bus".
juce::String presetUri (const juce::String& pluginUri, const juce::String& presetName);

juce::String manifestEntries (const juce::String& pluginUri,
                              const std::vector<FactoryPresets::Preset>& presets);

juce::String presetsTtl (const juce::String& pluginUri, const std::vector<FactoryPresets::Preset>& presets);
} // namespace Lv2Presets
