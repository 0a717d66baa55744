// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyFile.h"

#include "JuceCompat.h"
#include "ToolError.h"

#include <cmath>

namespace
{
// Checks that a key file can drive each input's render, and words how its length differs.
// checkItServes opens the key once in full and each input by header only, then hands both rates to
// checkRate, which throws a usage error naming both files at the first rate that differs. hertz
// prints a whole rate with no decimals and any other to three places. describeLength gives the
// difference in seconds, to two places, and in samples.
juce::String hertz (double rate)
{
    return (juce_compat::exactlyEqual (rate, std::floor (rate))
                ? juce::String (static_cast<juce::int64> (rate))
                : juce::String (rate, 3)) +
           " Hz";
}
} // namespace

void KeyFile::checkRate (const juce::File& key, double keyRate, const juce::File& input, double inputRate)
{
    if (juce_compat::exactlyEqual (keyRate, inputRate))
        return;
    throw ToolError::usage ("the key '" + key.getFullPathName() + "' is at " + hertz (keyRate) +
                            " and the input '" + input.getFullPathName() + "' at " + hertz (inputRate) +
                            ": a key runs at its input's sample rate (resample one of them first)");
}

void KeyFile::checkItServes (const juce::File& key, const juce::Array<juce::File>& inputs)
{
    // The key is opened before the loop, so a key that cannot be read throws even when no input is
    // given.
    const auto keyRate = AudioInput (key, AudioInput::Role::key).getReader().sampleRate;
    for (const auto& input : inputs)
    {
        double inputRate = 0.0;
        try
        {
            // Each render checks its input whole; here the rate is all that matters.
            inputRate = AudioInput (input, AudioInput::Role::input, AudioInput::Checks::headerOnly)
                            .getReader()
                            .sampleRate;
        }
        catch (const ToolError&)
        {
            continue;
        }
        checkRate (key, keyRate, input, inputRate);
    }
}

juce::String KeyFile::describeLength (juce::int64 keyLength, juce::int64 inputLength, double sampleRate)
{
    if (keyLength == inputLength)
        return {};
    const auto difference = std::abs (keyLength - inputLength);
    // Key 1000 and input 45100 samples at 44100 Hz: difference 44100, "1.00 s (44100 samples)
    // shorter than the input: padded with silence".
    const auto amount = juce::String (static_cast<double> (difference) / sampleRate, 2) + " s (" +
                        juce::String (difference) + " samples) ";
    return keyLength < inputLength ? amount + "shorter than the input: padded with silence"
                                   : amount + "longer than the input: cut at its end";
}
