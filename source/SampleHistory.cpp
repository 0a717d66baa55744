// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleHistory.h"

#include <algorithm>
#include <cstring>

void SampleHistory::prepare (int numChannels, int historyLength, int maxSliceLength)
{
    channels = juce::jmax (0, numChannels);
    history = juce::jmax (0, historyLength);
    // Each channel's line holds its history followed by room for the longest slice: a history of
    // 64 and slices of 512 give a stride of 576 floats.
    stride = history + juce::jmax (0, maxSliceLength);
    samples.assign (static_cast<size_t> (channels * stride), 0.0f);
}

void SampleHistory::clear() noexcept
{
    std::fill (samples.begin(), samples.end(), 0.0f);
}

float* SampleHistory::start (int channel) noexcept
{
    return samples.data() + channel * stride;
}

const float* SampleHistory::start (int channel) const noexcept
{
    return samples.data() + channel * stride;
}

float* SampleHistory::slice (int channel) noexcept
{
    return start (channel) + history;
}

const float* SampleHistory::delayed (int channel, int delay) const noexcept
{
    jassert (delay >= 0 && delay <= history);
    // A delay of 0 gives the slice itself; a delay equal to history gives the line's first sample.
    return start (channel) + history - delay;
}

void SampleHistory::advance (int length) noexcept
{
    for (int channel = 0; channel < channels; ++channel)
    {
        auto* line = start (channel);
        // Moves the history samples that end at the slice's end to the line's front. memmove is
        // used because the two ranges overlap when length is below history.
        std::memmove (line, line + length, static_cast<size_t> (history) * sizeof (float));
    }
}
