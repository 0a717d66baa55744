// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalStatistics.h"

#include <cmath>

void LevelMeter::add (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel, startSample);
        for (int i = 0; i < numSamples; ++i)
        {
            if (!std::isfinite (samples[i]))
            {
                ++nonFiniteCount;
                // `frames` holds only the frames of earlier calls, so `frames + i` is the absolute
                // frame. The `<` test keeps the earliest one, because a later channel can fail at
                // an earlier frame than a previous channel did.
                const auto frame = frames + i;
                if (firstNonFiniteFrame < 0 || frame < firstNonFiniteFrame)
                    firstNonFiniteFrame = frame;
                continue;
            }
            peak = juce::jmax (peak, std::abs (samples[i]));
            sumOfSquares += static_cast<double> (samples[i]) * samples[i];
        }
    }
    count += static_cast<juce::int64> (numSamples) * buffer.getNumChannels();
    // `frames` advances once per call, while `count` above grows once per channel.
    frames += numSamples;
}

float LevelMeter::getRms() const noexcept
{
    return count > 0 ? static_cast<float> (std::sqrt (sumOfSquares / static_cast<double> (count))) : 0.0f;
}

void GainReductionMeter::add (float blockMeanDb, int blockSamples) noexcept
{
    // Blocks are weighted by length. A mean of 6 dB over 512 samples and 1 dB over 128 give 3200 /
    // 640 = 5 dB.
    weightedSum += static_cast<double> (blockMeanDb) * blockSamples;
    samples += blockSamples;
    // This starts at 0, so blocks with negative means leave it at 0.
    maximumDb = juce::jmax (maximumDb, blockMeanDb);
}

float GainReductionMeter::getMeanDb() const noexcept
{
    // With no samples added, the mean is 0 instead of a division by zero.
    return samples > 0 ? static_cast<float> (weightedSum / static_cast<double> (samples)) : 0.0f;
}
