// SPDX-License-Identifier: GPL-3.0-or-later
#include "FiniteOutput.h"

#include "ToolError.h"

namespace
{
// Turns non-finite output samples into a file error: checkFiniteOutput returns when the output
// holds none, else reports their count and the first one's position, adds the input's own count
// and first position when it held some too, and throws.
juce::String secondsText (juce::int64 samples, double sampleRate)
{
    // Three decimals: frame 44100 at 48000 Hz prints as 0.919 s.
    return juce::String (static_cast<double> (samples) / sampleRate, 3) + " s";
}
} // namespace

void checkFiniteOutput (const RenderResult& result, double sampleRate)
{
    const auto& output = result.output;
    if (output.getNonFiniteCount() == 0)
        return;

    auto message = "the output holds " + juce::String (output.getNonFiniteCount()) +
                   " samples that are NaN or infinite, the first at " +
                   secondsText (output.getFirstNonFiniteFrame(), sampleRate) +
                   "; such samples would spoil everything mixed after them, so nothing was written";
    if (result.input.getNonFiniteCount() > 0)
        message << " (the input itself holds " << juce::String (result.input.getNonFiniteCount())
                << " such samples, the first at "
                << secondsText (result.input.getFirstNonFiniteFrame(), sampleRate) << ")";
    throw ToolError::file (message);
}
