#include "RubyBlockEngine.h"

#include <algorithm>
#include <cmath>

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
    auto envelope = model.envelope;
    auto noise0 = model.noiseState[0];
    auto noise1 = model.noiseState[1];

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        const auto level = levelsToGains[i];
        const auto k = level > envelope ? attack : (envelope * kReleaseLevelSpeedup + 1.0f) * release;
        envelope = k * level + envelope * (1.0f - k);
        if (!std::isfinite (envelope))
            envelope = 0.0f;
        levelsToGains[i] = envelope;

        noise0 = kNoisePole * noise0 + kNoiseInput * (2.0f * noise.nextFloat() - 1.0f);
        noise1 = kNoisePole * noise1 + kNoiseInput * (2.0f * noise.nextFloat() - 1.0f);
        noiseValues[0][i] = noise0;
        noiseValues[1][i] = noise1;
    }

    model.envelope = envelope;
    model.noiseState = {noise0, noise1};
}

float RubyBlockEngine::process (RubyModel& model, float* const* channels, int numChannels, int numSamples,
                                const MixGains& gains, juce::Random& noise) noexcept
{
    const auto& kernels = *kernelTable;
    float reductionSum = 0.0f;

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = std::min (chunkSize, numSamples - start);
        float* const left = channels[0] + start;
        float* const right = numChannels > 1 ? channels[1] + start : nullptr;

        peaks[0] = model.previousPeak;
        kernels.detectorLevels (left, right != nullptr ? right : left, peaks.data(), levelsToGains.data(), n);
        model.previousPeak = peaks[static_cast<size_t> (n)];

        envelopeAndNoise (model, noise, n);

        reductionSum +=
            kernels.gainComputer (levelsToGains.data(), reductions.data(), n, model.thresholdDb, model.ratio);
        model.gainReductionDb = reductions[static_cast<size_t> (n - 1)];

        kernels.tubeStage (left, levelsToGains.data(), noiseValues[0].data(), n, gains.wet, gains.dry,
                           gains.makeup, model.cubicAmount);
        if (right != nullptr)
            kernels.tubeStage (right, levelsToGains.data(), noiseValues[1].data(), n, gains.wet, gains.dry,
                               gains.makeup, model.cubicAmount);
    }

    return reductionSum;
}
