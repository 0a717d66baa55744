/*
 * A per-channel ring buffer, one line after another in `history`, delays audio by a fixed number
 * of samples. process() and record() share run(), which advances a single write position so the
 * lines stay in step whichever is called.
 */
#include "LatencyDelay.h"

void LatencyDelay::prepare (int numChannels, int delaySamples)
{
    channels = juce::jmax (0, numChannels);
    delay = juce::jmax (0, delaySamples);
    writePosition = 0;
    history.assign (static_cast<size_t> (channels * delay), 0.0f);
}

void LatencyDelay::process (juce::AudioBuffer<float>& buffer) noexcept
{
    run<true> (buffer, &buffer);
}

void LatencyDelay::record (const juce::AudioBuffer<float>& buffer) noexcept
{
    run<false> (buffer, nullptr);
}

template <bool writeOutput>
void LatencyDelay::run (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>* output) noexcept
{
    // With no delay, process() leaves the buffer untouched and record() stores nothing.
    if (delay == 0)
        return;

    // Channels beyond those prepared pass through unchanged and are not recorded.
    const auto numChannels = juce::jmin (channels, input.getNumChannels());
    const auto numSamples = input.getNumSamples();

    // Recording only: all but the last `delay` samples would be overwritten within this block, and
    // the line holds its samples in order from writePosition wherever that is.
    const auto first = writeOutput ? 0 : juce::jmax (0, numSamples - delay);
    // Example of recording: delay 4 and 10 samples give first = 6, so only samples 6 to 9 are
    // written.
    int position = writePosition;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        float* const line = history.data() + channel * delay;
        const float* const in = input.getReadPointer (channel);
        float* const out = writeOutput ? output->getWritePointer (channel) : nullptr;
        // Every channel starts from the same position and covers the same span, so all end at the
        // same place.
        position = writePosition;

        for (int i = first; i < numSamples; ++i)
        {
            const auto sample = in[i];
            if constexpr (writeOutput)
                out[i] = line[position];
            line[position] = sample;
            if (++position == delay)
                position = 0;
        }
    }

    // Stored once after the loop. With no channels, position still equals writePosition.
    writePosition = position;
}
