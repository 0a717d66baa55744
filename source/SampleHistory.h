// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Per channel, a slice of audio with the samples that came before it in front: a read that starts
// `delay` samples early gives the slice delayed by `delay`, with no ring buffer to wrap. The engine
// keeps its input this way, so that each mode's bypass reads the input at that mode's latency.
class SampleHistory
{
public:
    // Allocates; call off the audio thread. Starts from silence.
    void prepare (int numChannels, int historyLength, int maxSliceLength);

    void clear() noexcept;

    int getHistoryLength() const noexcept { return history; }

    // Where a slice of up to maxSliceLength samples goes, just after its history.
    float* slice (int channel) noexcept;

    // The slice delayed by `delay` samples (0 to getHistoryLength()).
    const float* delayed (int channel, int delay) const noexcept;

    // Keeps the last getHistoryLength() samples of a slice of `length` as the history of the next.
    void advance (int length) noexcept;

private:
    float* start (int channel) noexcept;
    const float* start (int channel) const noexcept;

    std::vector<float> samples;
    int channels = 0;
    int history = 0;
    int stride = 0;
};
