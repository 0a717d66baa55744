// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ParameterDefinitions.h"
#include "RubyConstants.h"

#include <juce_core/juce_core.h>

#include <array>

// Block constants of the dry/wet and makeup stage, worked out once per host block.
struct MixGains
{
    float wet = 1.0f;
    float dry = 0.0f;
    float makeup = 1.0f;

    static MixGains fromParameters (float mix, float makeupDb) noexcept;
};

// The compressor's state: a feed-forward, stereo-linked detector with a soft knee, followed by a
// tanh tube stage per channel. It runs once per sample at the oversampled rate, but its time
// constants are worked out from the host rate, so they shorten as the oversampling factor grows.
class RubyModel
{
public:
    float sampleRate = 44100.0f;
    float thresholdDb = ParameterDefinitions::threshold.defaultValue;
    float ratio = ParameterDefinitions::ratio.defaultValue;
    float attackMs = ParameterDefinitions::attack.defaultValue;
    float releaseMs = ParameterDefinitions::release.defaultValue;
    float envelope = 0.0f;
    float previousPeak = 0.0f;
    float attackCoeff = 0.0f;
    float releaseCoeff = 0.0f;
    float gainReductionDb = 0.0f;
    std::array<float, 2> noiseState{};
    float cubicAmount = RubyConstants::kCubicAmount;

    // prepareToPlay: new host rate, detector and noise back to silence.
    void reset (double hostSampleRate) noexcept;

    // Envelope and detector memory back to silence; settings and noise carry on.
    void clearDetector() noexcept;

    // Once per block, before the first sample.
    void setParameters (float newThresholdDb, float newRatio, float newAttackMs, float newReleaseMs) noexcept;

    // Processes one or two channels in place (a mono block feeds channel 0 to both detector inputs)
    // and returns the sum of the per-sample gain reduction in dB. Two noise values are drawn from
    // `noise` per sample, whatever the channel count. With `detector` (two channels, the same
    // pointer twice for one), the detector hears those instead of the channels it processes.
    float process (float* const* channels, int numChannels, int numSamples, const MixGains& gains,
                   juce::Random& noise, const float* const* detector = nullptr) noexcept;

    // The static curve: gain reduction in dB for a detector level `over` dB above the threshold.
    static float gainReductionForOvershoot (float overDb, float ratio) noexcept;

    static float timeConstantCoefficient (float sampleRate, float milliseconds) noexcept;

private:
    float updateDetector (float peak) noexcept;
    void advanceNoise (juce::Random& noise) noexcept;
    float tubeStage (float x, float gain, float noiseValue, const MixGains& gains) const noexcept;
};
