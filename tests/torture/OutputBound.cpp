// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputBound.h"

#include "JuceCompat.h"

#include <cmath>

namespace
{
// The processor's control ramps.
constexpr double kRampSeconds = 0.02;
} // namespace

void OutputBound::RampCeiling::jumpTo (float value)
{
    high = target = value;
    samplesSinceChange = 0;
}

void OutputBound::RampCeiling::moveTo (float value, int blockSamples, bool restarts)
{
    if (juce_compat::exactlyEqual (value, target) && !restarts)
        return;
    high = juce::jmax (high, value);
    target = value;
    // Counted from the end of the block the change comes with.
    samplesSinceChange = -blockSamples;
}

void OutputBound::RampCeiling::advance (int samples, int rampLength)
{
    samplesSinceChange += samples;
    if (samplesSinceChange > rampLength)
        high = target;
}

void OutputBound::prepare (double sampleRate, const Settings& settings)
{
    // One sample more than the ramp, since its steps run at the oversampled rate.
    rampSamples = static_cast<int> (std::ceil (sampleRate * kRampSeconds)) + 1;
    makeup.jumpTo (settings.makeupGain);
    wet.jumpTo (settings.wet);
    dry.jumpTo (settings.dry);
    pendingBlockSamples = 0;
    history.clear();
}

float OutputBound::addBlock (const juce::AudioBuffer<float>& input, int numChannels, int numSamples,
                             const Settings& settings)
{
    // A ramp counts as arrived a whole ramp after the end of the block its last change came with:
    // that still holds if the plug-in applies a change one block late.
    for (auto* ramp : {&makeup, &wet, &dry})
        ramp->advance (pendingBlockSamples, rampSamples);
    makeup.moveTo (settings.makeupGain, numSamples, settings.changing);
    wet.moveTo (settings.wet, numSamples, settings.changing);
    dry.moveTo (settings.dry, numSamples, settings.changing);
    pendingBlockSamples = numSamples;

    float peak = 0.0f;
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            if (const auto x = std::abs (input.getSample (channel, i)); std::isfinite (x))
                peak = juce::jmax (peak, x);

    history.push_front ({numSamples, peak, makeup.high, wet.high, dry.high});

    // The window reaches back from the block's first sample, which the blocks before still ring into.
    Record worst{0, 0.0f, 0.0f, 0.0f, 0.0f};
    int covered = -numSamples;
    auto kept = history.begin();
    for (; kept != history.end() && covered <= ringingSamples + rampSamples; ++kept)
    {
        worst.inputPeak = juce::jmax (worst.inputPeak, kept->inputPeak);
        worst.makeupHigh = juce::jmax (worst.makeupHigh, kept->makeupHigh);
        worst.wetHigh = juce::jmax (worst.wetHigh, kept->wetHigh);
        worst.dryHigh = juce::jmax (worst.dryHigh, kept->dryHigh);
        covered += kept->samples;
    }
    history.erase (kept, history.end());

    const auto model = outputGain * worst.makeupHigh *
                       (worst.wetHigh * yMax * downL1 + worst.dryHigh * worst.inputPeak * upL1 * downL1);
    return juce::jmax (worst.inputPeak, model) * (1.0f + fadeRounding);
}
