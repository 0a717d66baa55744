// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommandLine.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Sets the processor's host parameters from the command line, the way a host's text entry does:
// the value is read in the unit the parameter shows, clamped into its range and snapped to its
// step. Unlike a host's text box, text that is not a number is refused rather than read as 0.
namespace ParameterSettings
{
// Applies every setting in order. Throws ToolError (usage) for an unknown ID or a value that is
// not a number (or not on/off for a switch). Returns one note per value that had to be clamped.
juce::StringArray apply (juce::AudioProcessor& processor,
                         const std::vector<RenderOptions::ParameterSetting>& settings);

// Every host parameter's ID, in the host's order.
juce::StringArray ids (juce::AudioProcessor& processor);

// One line per parameter: its option, range and default, for the help text.
juce::String describeRanges (juce::AudioProcessor& processor);

// "threshold -18.0, ratio 4.00, ...": every parameter's current value as the host shows it.
juce::String describeValues (juce::AudioProcessor& processor);
} // namespace ParameterSettings
