// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Peak and RMS over every sample of every channel, and the samples that are not numbers at all.
class LevelMeter
{
public:
    void add (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;

    // Over the finite samples only.
    float getPeak() const noexcept { return peak; }
    float getRms() const noexcept;

    // NaN and infinite samples, counted on every channel, and the first frame that holds one
    // (counted from the first sample added; -1 when there is none).
    juce::int64 getNonFiniteCount() const noexcept { return nonFiniteCount; }
    juce::int64 getFirstNonFiniteFrame() const noexcept { return firstNonFiniteFrame; }

private:
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 count = 0;
    juce::int64 frames = 0;
    juce::int64 nonFiniteCount = 0;
    juce::int64 firstNonFiniteFrame = -1;
};

// The processor publishes the mean gain reduction of each block; this keeps their
// length-weighted mean and the largest of them.
class GainReductionMeter
{
public:
    void add (float blockMeanDb, int blockSamples) noexcept;

    float getMeanDb() const noexcept;
    float getMaximumDb() const noexcept { return maximumDb; }

private:
    double weightedSum = 0.0;
    juce::int64 samples = 0;
    float maximumDb = 0.0f;
};
