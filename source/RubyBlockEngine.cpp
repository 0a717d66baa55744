// SPDX-License-Identifier: GPL-3.0-or-later
#include "RubyBlockEngine.h"

#include "JuceCompat.h"

#include <algorithm>

// SmoothedValue counts its ramp in steps of the oversampled rate: at 176400 Hz and 0.02 s each
// parameter takes 3528 samples to arrive.
void ModelRamps::reset (double oversampledRate, double rampSeconds) noexcept
{
    thresholdDb.reset (oversampledRate, rampSeconds);
    inverseRatio.reset (oversampledRate, rampSeconds);
    mix.reset (oversampledRate, rampSeconds);
    makeupGain.reset (oversampledRate, rampSeconds);
}

// The ratio is kept as it is beside its inverse, so an arrived ramp hands out the target ratio
// itself: a target of 4 glides the inverse towards 0.25.
void ModelRamps::setTargets (float newThresholdDb, float newRatio, const MixGains& gains) noexcept
{
    thresholdDb.setTargetValue (newThresholdDb);
    targetRatio = newRatio;
    inverseRatio.setTargetValue (1.0f / newRatio);
    mix.setTargetValue (gains.wet);
    makeupGain.setTargetValue (gains.makeup);
}

// Ends every glide at once, so isMoving turns false and process goes back to the model's constants
// and `gains`.
void ModelRamps::jumpToTargets() noexcept
{
    thresholdDb.setCurrentAndTargetValue (thresholdDb.getTargetValue());
    inverseRatio.setCurrentAndTargetValue (inverseRatio.getTargetValue());
    mix.setCurrentAndTargetValue (mix.getTargetValue());
    makeupGain.setCurrentAndTargetValue (makeupGain.getTargetValue());
}

// Starts each ramp at `other`'s current value and then sets this ramp's own target again, which
// restarts the full ramp length from there, so a handover has no step.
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

// Any one ramp still moving makes process compute per-sample values for all four.
bool ModelRamps::isMoving() const noexcept
{
    return thresholdDb.isSmoothing() || inverseRatio.isSmoothing() || mix.isSmoothing() ||
           makeupGain.isSmoothing();
}

RubyBlockEngine::RubyBlockEngine() noexcept
    : kernelTable (&RubyKernels::best())
{
}

// The dry gain follows the mix as MixGains computes it, and an arrived ratio is the target itself,
// not the inverse of its inverse, so an arrived ramp matches the constant exactly.
void RubyBlockEngine::advanceRamps (ModelRamps& ramps, RampValues& values, int n) noexcept
{
    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        values.thresholdDb[i] = ramps.thresholdDb.getNextValue();
        const auto inverseRatio = ramps.inverseRatio.getNextValue();
        // isSmoothing is asked after the step, so the very sample that arrives already takes
        // targetRatio.
        values.ratio[i] = ramps.inverseRatio.isSmoothing() ? 1.0f / inverseRatio : ramps.targetRatio;
        values.wet[i] = ramps.mix.getNextValue();
        values.dry[i] = 1.0f - values.wet[i];
        values.makeup[i] = ramps.makeupGain.getNextValue();
    }
}

// Each chunk's levels and noise draws, then its chain beside the finishing of the chunk before; a
// last call with no chain finishes the last chunk.
float RubyBlockEngine::process (RubyModel& model, float* const* channels, int numChannels, int numSamples,
                                const MixGains& gains, juce::Random& noise, ModelRamps* ramps,
                                const float* const* detector) noexcept
{
    using namespace RubyConstants;
    const auto& kernels = *kernelTable;
    const auto attack = model.attackCoeff * kAttackSlowdown;
    const auto release = model.releaseCoeff;
    // The envelope, the coefficients and the noise filters are copied into the chain state and
    // written back after the last chunk, as updateDetector would leave them.
    RubyChainState chain{model.envelope,
                         attack,
                         release,
                         release * kReleaseLevelSpeedup,
                         {model.noiseState[0], model.noiseState[1]}};
    // whiteNoise advances this seed directly; it is stored back at the end so that `noise` carries
    // on from where the block stopped.
    std::int64_t seed = noise.getSeed();
    RubyFinishJob finishing;
    float reductionSum = 0.0f;
    size_t current = 0;

    // The chunks alternate (0, 1, 0, …) because `finishing` still points into the other chunk's
    // arrays while this one is filled; 600 samples run as 256, 256 and 88.
    for (int start = 0; start < numSamples; start += chunkSize, current ^= 1)
    {
        auto& chunk = chunks[current];
        const auto n = std::min (chunkSize, numSamples - start);
        float* const left = channels[0] + start;
        float* const right = numChannels > 1 ? channels[1] + start : nullptr;

        const auto* heardLeft = detector != nullptr ? detector[0] + start : left;
        const auto* heardRight =
            detector != nullptr ? detector[1] + start : (right != nullptr ? right : left);
        // peaks has room for n + 1 values: slot 0 holds the previous chunk's last peak, so each
        // sample's level pairs with the peak before it across chunk boundaries.
        chunk.peaks[0] = model.previousPeak;
        kernels.detectorLevels (heardLeft, heardRight, chunk.peaks.data(), chunk.levelsToGains.data(), n);
        model.previousPeak = chunk.peaks[static_cast<size_t> (n)];
        kernels.whiteNoise (seed, juce_compat::randomFloatClampedFrom, chunk.noise[0].data(),
                            chunk.noise[1].data(), n);

        const auto ramping = ramps != nullptr && ramps->isMoving();
        if (ramping)
        {
            auto& values = chunk.rampValues;
            advanceRamps (*ramps, values, n);
            chunk.ramps = {values.thresholdDb.data(), values.ratio.data(), values.wet.data(),
                           values.dry.data(), values.makeup.data()};
        }

        // One pass runs this chunk's serial chain and finishes the chunk before it; on the first
        // pass `finishing` is as default-constructed.
        reductionSum += kernels.chainBeside (chain, chunk.levelsToGains.data(), chunk.noise[0].data(),
                                             chunk.noise[1].data(), n, finishing);

        // This chunk is described for the next call; left and right point into the host channels,
        // which are written in place when it is finished.
        finishing = {chunk.levelsToGains.data(),
                     chunk.reductions.data(),
                     {chunk.noise[0].data(), chunk.noise[1].data()},
                     {left, right},
                     n,
                     model.thresholdDb,
                     model.ratio,
                     gains.wet,
                     gains.dry,
                     gains.makeup,
                     model.cubicAmount,
                     ramping ? &chunk.ramps : nullptr};
    }

    // A last call with no chain work finishes the final chunk, which no later pass would otherwise
    // reach.
    reductionSum += kernels.chainBeside (chain, nullptr, nullptr, nullptr, 0, finishing);
    // The meter takes the reduction of the last sample finished.
    if (finishing.n > 0)
        model.gainReductionDb = finishing.reductions[finishing.n - 1];

    model.envelope = chain.envelope;
    model.noiseState = {chain.noise[0], chain.noise[1]};
    noise.setSeed (seed);
    return reductionSum;
}
