// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// The host shows the parameters' values as bare numbers ("-18.0", "4.00"); the help and the
// picture must make sense on their own, so they write each with its unit.
namespace ParameterUnits
{
// " dB", ":1", " ms"; empty for a parameter whose text carries its unit ("80%") or has none.
juce::String of (const juce::String& parameterId);

// The host's text with the unit: "-18.0 dB".
juce::String withUnit (const juce::String& parameterId, const juce::String& text);
} // namespace ParameterUnits
