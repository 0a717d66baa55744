// SPDX-License-Identifier: GPL-3.0-or-later
#include "RubyBlockEngine.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Attack or release changes from one oversampled sample to the next whenever the level crosses the
// envelope, so a branch here is mispredicted often, and it costs more than the whole step. Compilers
// turn the ternary into a branch on x86, hence the masks.
inline float attackOrRelease (float level, float envelope, float attack, float release) noexcept
{
#if defined(__SSE2__)
    const auto rising = _mm_cmpgt_ss (_mm_set1_ps (level), _mm_set1_ps (envelope));
    return _mm_cvtss_f32 (
        _mm_or_ps (_mm_and_ps (rising, _mm_set1_ps (attack)), _mm_andnot_ps (rising, _mm_set1_ps (release))));
#else
    return level > envelope ? attack : release;
#endif
}

// Out of line, so that the compiler tests for a non-finite envelope with a branch, which is never
// taken in practice and costs the envelope's chain nothing, rather than with a select inside it.
[[gnu::cold, gnu::noinline]] float restartedEnvelope() noexcept
{
    return 0.0f;
}
} // namespace

void ModelRamps::reset (double oversampledRate, double rampSeconds) noexcept
{
    thresholdDb.reset (oversampledRate, rampSeconds);
    inverseRatio.reset (oversampledRate, rampSeconds);
    mix.reset (oversampledRate, rampSeconds);
    makeupGain.reset (oversampledRate, rampSeconds);
}

void ModelRamps::setTargets (float newThresholdDb, float newRatio, const MixGains& gains) noexcept
{
    thresholdDb.setTargetValue (newThresholdDb);
    targetRatio = newRatio;
    inverseRatio.setTargetValue (1.0f / newRatio);
    mix.setTargetValue (gains.wet);
    makeupGain.setTargetValue (gains.makeup);
}

void ModelRamps::jumpToTargets() noexcept
{
    thresholdDb.setCurrentAndTargetValue (thresholdDb.getTargetValue());
    inverseRatio.setCurrentAndTargetValue (inverseRatio.getTargetValue());
    mix.setCurrentAndTargetValue (mix.getTargetValue());
    makeupGain.setCurrentAndTargetValue (makeupGain.getTargetValue());
}

void ModelRamps::continueFrom (const ModelRamps& other) noexcept
{
    const auto glide = [] (juce::SmoothedValue<float>& ramp, const juce::SmoothedValue<float>& from)
    {
        const auto target = ramp.getTargetValue();
        ramp.setCurrentAndTargetValue (from.getCurrentValue());
        ramp.setTargetValue (target);
    };
    glide (thresholdDb, other.thresholdDb);
    glide (inverseRatio, other.inverseRatio);
    glide (mix, other.mix);
    glide (makeupGain, other.makeupGain);
}

bool ModelRamps::isMoving() const noexcept
{
    return thresholdDb.isSmoothing() || inverseRatio.isSmoothing() || mix.isSmoothing() ||
           makeupGain.isSmoothing();
}

RubyBlockEngine::RubyBlockEngine() noexcept
    : kernelTable (&RubyKernels::best())
{
}

// Level in, envelope out (in place), with the model's ballistics; beside it the two smoothed noise
// values, drawn in the model's order (channel 0, then channel 1, every sample). One loop, so that
// the generator's work fills the gaps in the envelope's chain of dependent operations.
void RubyBlockEngine::envelopeAndNoise (RubyModel& model, juce::Random& noise, int n) noexcept
{
    using namespace RubyConstants;
    const auto attack = model.attackCoeff * kAttackSlowdown;
    const auto release = model.releaseCoeff;
    const auto releaseSpeedup = release * kReleaseLevelSpeedup;
    auto envelope = model.envelope;
    auto noise0 = model.noiseState[0];
    auto noise1 = model.noiseState[1];

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        const auto level = levelsToGains[i];
        const auto k = attackOrRelease (level, envelope, attack, envelope * releaseSpeedup + release);
        envelope += k * (level - envelope);
        if (!std::isfinite (envelope))
            envelope = restartedEnvelope();
        levelsToGains[i] = envelope;

        noise0 = kNoisePole * noise0 + kNoiseInput * (2.0f * noise.nextFloat() - 1.0f);
        noise1 = kNoisePole * noise1 + kNoiseInput * (2.0f * noise.nextFloat() - 1.0f);
        noiseValues[0][i] = noise0;
        noiseValues[1][i] = noise1;
    }

    model.envelope = envelope;
    model.noiseState = {noise0, noise1};
}

// The dry gain follows the mix as MixGains computes it, and an arrived ratio is the target itself,
// not the inverse of its inverse, so an arrived ramp matches the constant exactly.
void RubyBlockEngine::advanceRamps (ModelRamps& ramps, int n) noexcept
{
    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        rampValues.thresholdDb[i] = ramps.thresholdDb.getNextValue();
        const auto inverseRatio = ramps.inverseRatio.getNextValue();
        rampValues.ratio[i] = ramps.inverseRatio.isSmoothing() ? 1.0f / inverseRatio : ramps.targetRatio;
        rampValues.wet[i] = ramps.mix.getNextValue();
        rampValues.dry[i] = 1.0f - rampValues.wet[i];
        rampValues.makeup[i] = ramps.makeupGain.getNextValue();
    }
}

float RubyBlockEngine::process (RubyModel& model, float* const* channels, int numChannels, int numSamples,
                                const MixGains& gains, juce::Random& noise, ModelRamps* ramps,
                                const float* const* detector) noexcept
{
    const auto& kernels = *kernelTable;
    float reductionSum = 0.0f;

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = std::min (chunkSize, numSamples - start);
        float* const left = channels[0] + start;
        float* const right = numChannels > 1 ? channels[1] + start : nullptr;

        const auto* heardLeft = detector != nullptr ? detector[0] + start : left;
        const auto* heardRight =
            detector != nullptr ? detector[1] + start : (right != nullptr ? right : left);
        peaks[0] = model.previousPeak;
        kernels.detectorLevels (heardLeft, heardRight, peaks.data(), levelsToGains.data(), n);
        model.previousPeak = peaks[static_cast<size_t> (n)];

        envelopeAndNoise (model, noise, n);

        if (ramps != nullptr && ramps->isMoving())
        {
            advanceRamps (*ramps, n);
            reductionSum +=
                kernels.gainComputerRamped (levelsToGains.data(), reductions.data(), n,
                                            rampValues.thresholdDb.data(), rampValues.ratio.data());
            for (size_t ch = 0; ch < 2; ++ch)
                if (auto* channel = ch == 0 ? left : right)
                    kernels.tubeStageRamped (channel, levelsToGains.data(), noiseValues[ch].data(), n,
                                             rampValues.wet.data(), rampValues.dry.data(),
                                             rampValues.makeup.data(), model.cubicAmount);
        }
        else
        {
            reductionSum += kernels.gainComputer (levelsToGains.data(), reductions.data(), n,
                                                  model.thresholdDb, model.ratio);
            for (size_t ch = 0; ch < 2; ++ch)
                if (auto* channel = ch == 0 ? left : right)
                    kernels.tubeStage (channel, levelsToGains.data(), noiseValues[ch].data(), n, gains.wet,
                                       gains.dry, gains.makeup, model.cubicAmount);
        }
        model.gainReductionDb = reductions[static_cast<size_t> (n - 1)];
    }

    return reductionSum;
}
