// SPDX-License-Identifier: GPL-3.0-or-later
#include "RubyCompressor.h"

#include "RubyConstants.h"

#include <algorithm>
#include <cmath>

using namespace RubyConstants;

namespace
{
// Raises 10 to the scaled decibels; callers pass negative dB for attenuation.
float decibelsToGain (float decibels) noexcept
{
    return std::pow (10.0f, decibels * kDecibelsToExponent);
}
} // namespace

// The mix is used directly as the wet gain and its complement as the dry gain: a mix of 0.3 gives
// wet 0.3 and dry 0.7. Makeup at or below kMakeupMuteBelowDb mutes the output.
MixGains MixGains::fromParameters (float mix, float makeupDb) noexcept
{
    return {mix, 1.0f - mix, makeupDb > kMakeupMuteBelowDb ? decibelsToGain (makeupDb) : 0.0f};
}

// One-pole coefficient 1 − e^(−1/(rate·seconds)); at 48000 Hz and 10 ms this is 1 − e^(−1/480) ≈
// 0.00208. Times below kMinTimeMs are raised to it, which keeps zero from dividing.
float RubyModel::timeConstantCoefficient (float rate, float milliseconds) noexcept
{
    return 1.0f - std::exp (-1.0f / (rate * (std::max (milliseconds, kMinTimeMs) / 1000.0f)));
}

// No reduction below the knee, a quadratic rise inside it, and linear over·(1 − 1/ratio) above it:
// 12 dB over at 4:1 gives 9 dB. A ratio of 1 gives zero throughout.
float RubyModel::gainReductionForOvershoot (float overDb, float currentRatio) noexcept
{
    const auto slope = 1.0f - 1.0f / currentRatio;
    float reduction = 0.0f;

    if (overDb <= -kHalfKneeDb)
        reduction = 0.0f;
    else if (overDb < kHalfKneeDb)
    {
        const auto depth = (overDb + kHalfKneeDb) / kKneeWidthDb;
        reduction = slope * depth * depth * kHalfKneeDb;
    }
    else
        reduction = overDb - overDb / currentRatio;

    return std::clamp (reduction, 0.0f, kMaxGainReductionDb);
}

void RubyModel::reset (double hostSampleRate) noexcept
{
    // The host rate, not the oversampled one, sets both coefficients.
    sampleRate = static_cast<float> (hostSampleRate);
    attackCoeff = timeConstantCoefficient (sampleRate, attackMs);
    releaseCoeff = timeConstantCoefficient (sampleRate, releaseMs);
    clearDetector();
    gainReductionDb = 0.0f;
    noiseState = {};
}

void RubyModel::clearDetector() noexcept
{
    envelope = 0.0f;
    previousPeak = 0.0f;
}

void RubyModel::setParameters (float newThresholdDb, float newRatio, float newAttackMs,
                               float newReleaseMs) noexcept
{
    thresholdDb = newThresholdDb;
    // The ratio is floored at 1, so the slope is never negative and 1/ratio never divides by zero.
    ratio = std::max (newRatio, 1.0f);
    attackMs = newAttackMs;
    releaseMs = newReleaseMs;
    attackCoeff = timeConstantCoefficient (sampleRate, attackMs);
    releaseCoeff = timeConstantCoefficient (sampleRate, releaseMs);
}

// Returns the linear gain for this sample and leaves the reduction in gainReductionDb.
float RubyModel::updateDetector (float peak) noexcept
{
    // Capping the peak bounds its square in the RMS sum below.
    peak = std::min (peak, kMaxDetectorPeak);
    // The level combines this sample's peak with the previous one, scaled by kRmsScale.
    const auto level = std::sqrt (peak * peak + previousPeak * previousPeak) * kRmsScale;
    previousPeak = peak;

    // Release speeds up at high levels; the envelope before this sample's update decides. Written
    // as a step towards the level, with the release's level term folded into one coefficient, so
    // that each sample waits on fewer dependent operations (the same formula, rounded differently).
    const auto k = level > envelope ? attackCoeff * kAttackSlowdown
                                    : envelope * (releaseCoeff * kReleaseLevelSpeedup) + releaseCoeff;
    envelope += k * (level - envelope);
    // A non-finite envelope would carry into every later sample, since each step starts from the
    // last.
    if (!std::isfinite (envelope))
        envelope = 0.0f;

    // The floor keeps log10 away from zero for silence, and levelDb never drops below
    // kLevelFloorDb.
    const auto floored = envelope + kEnvelopeFloor;
    const auto levelDb = floored > 0.0f
                             ? std::max (std::log10 (floored) * kAmplitudeToDecibels, kLevelFloorDb)
                             : kLevelFloorDb;

    gainReductionDb = gainReductionForOvershoot (levelDb - thresholdDb, ratio);
    return decibelsToGain (-gainReductionDb);
}

void RubyModel::advanceNoise (juce::Random& noise) noexcept
{
    // Both channel filters advance each sample, one draw apiece, so a mono block uses `noise` just
    // as a stereo one does.
    for (auto& state : noiseState)
        state = kNoisePole * state + kNoiseInput * (2.0f * noise.nextFloat() - 1.0f);
}

float RubyModel::tubeStage (float x, float gain, float noiseValue, const MixGains& gains) const noexcept
{
    const auto t = std::tanh (x * gain * kTubeDrive);
    const auto v = t * (1.0f - kTubeSoftening * t * t);
    auto w = v + kHarmonicAmount *
                     (kSecondHarmonicWeight * std::tanh (static_cast<float> (kSecondHarmonic) * v) +
                      kThirdHarmonicWeight * std::tanh (static_cast<float> (kThirdHarmonic) * v) - v);
    w = w + kNoiseLevel * noiseValue;
    const auto y = w * (1.0f - cubicAmount * w * w);
    // The dry path takes the input before gain reduction; makeup scales the wet and dry sum.
    return (y * gains.wet + x * gains.dry) * gains.makeup;
}

float RubyModel::process (float* const* channels, int numChannels, int numSamples, const MixGains& gains,
                          juce::Random& noise, const float* const* detector) noexcept
{
    float* const left = channels[0];
    float* const right = numChannels > 1 ? channels[1] : nullptr;
    float reductionSum = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x0 = left[i];
        const auto x1 = right != nullptr ? right[i] : x0;
        // The louder of the two inputs drives one gain, which both channels then share (stereo
        // link).
        const auto peak = detector != nullptr
                              ? std::max (std::abs (detector[0][i]), std::abs (detector[1][i]))
                              : std::max (std::abs (x0), std::abs (x1));
        const auto gain = updateDetector (peak);

        advanceNoise (noise);

        left[i] = tubeStage (x0, gain, noiseState[0], gains);
        if (right != nullptr)
            right[i] = tubeStage (x1, gain, noiseState[1], gains);

        reductionSum += gainReductionDb;
    }

    return reductionSum;
}
