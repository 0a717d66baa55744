// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// The quality switch as the command line spells it: normal, hd, hyper.
namespace OversamplingModeNames
{
// Throws ToolError (usage) for any other name.
int parse (const juce::String& name);

// "normal|hd|hyper", for the help text.
juce::String choices();

// "HD (4x)", for the summary.
juce::String describe (int mode);
} // namespace OversamplingModeNames
