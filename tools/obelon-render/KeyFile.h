// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioFileIO.h"

#include <juce_core/juce_core.h>

// The file that keys a render: its detector hears it instead of the input, sample for sample.
namespace KeyFile
{
// Throws ToolError (usage) when the key's sample rate is not the input's: the detector would hear
// it running at another speed, its hits drifting away from the beats they duck.
void checkRate (const juce::File& key, double keyRate, const juce::File& input, double inputRate);

// Opens the key as every render will, and each input far enough to learn its rate, so that a key
// that cannot serve every input stops the run before anything is written. An input that cannot be
// opened is left to its own render, which says why. Throws ToolError.
void checkItServes (const juce::File& key, const juce::Array<juce::File>& inputs);

// "0.50 s (24000 samples) shorter than the input: padded with silence", or longer and cut; empty
// when the key is as long as the input.
juce::String describeLength (juce::int64 keyLength, juce::int64 inputLength, double sampleRate);
} // namespace KeyFile
