#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// A plain per-channel delay of a fixed whole number of samples. The bypassed path runs the input
// through it so that bypass keeps the same timing as the oversampled path; the active path records
// its input too, so a switch to bypass continues seamlessly with the samples the host sent last.
class LatencyDelay
{
public:
    // Allocates; call off the audio thread. Starts from silence.
    void prepare (int numChannels, int delaySamples);

    int getDelaySamples() const noexcept { return delay; }

    // Replaces the buffer's channels with their input from getDelaySamples() samples ago.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    // Records the buffer's channels as input without changing them.
    void record (const juce::AudioBuffer<float>& buffer) noexcept;

private:
    template <bool writeOutput>
    void run (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>* output) noexcept;

    std::vector<float> history;
    int channels = 0;
    int delay = 0;
    int writePosition = 0;
};
