// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RubyCompressor.h"
#include "RubyKernels.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// Threshold, ratio, mix and makeup gain on their way to new values, one step per oversampled
// sample, so that automation never steps the sound. Once a ramp arrives it holds its target exactly.
struct ModelRamps
{
    juce::SmoothedValue<float> thresholdDb;
    // The ratio glides as its inverse: the gain reduction above the knee is over * (1 - 1/ratio),
    // so it moves evenly from start to end. Gliding the ratio itself, a step from 1:1 to 20:1 would
    // do half its work in the first twentieth of the ramp.
    juce::SmoothedValue<float> inverseRatio;
    float targetRatio = 1.0f;
    juce::SmoothedValue<float> mix;
    juce::SmoothedValue<float> makeupGain;

    // Sets the ramps' length and puts them at their targets.
    void reset (double oversampledRate, double rampSeconds) noexcept;
    void setTargets (float newThresholdDb, float newRatio, const MixGains& gains) noexcept;
    void jumpToTargets() noexcept;
    // Glides from where `other` stands now to the targets this one has.
    void continueFrom (const ModelRamps& other) noexcept;
    bool isMoving() const noexcept;
};

// Runs RubyModel's algorithm in passes over chunks of samples instead of one sample at a time, so
// that the costly functions (tanh, log10, 10^x, sqrt) run on vectors. The envelope and the noise,
// which depend on the sample before, run one sample after another, and beside them, in the same
// loop, the vector work of the chunk before: a two-stage pipeline, so that the chain's latency, not
// the sum of the two, is what a chunk costs. It advances the same RubyModel state as
// RubyModel::process, so either can continue where the other stopped.
class RubyBlockEngine
{
public:
    RubyBlockEngine() noexcept;

    // Instruction-set choice, for tests and benchmarks; the constructor picks the fastest.
    void useKernels (const RubyKernelTable& kernels) noexcept { kernelTable = &kernels; }
    const RubyKernelTable& getKernels() const noexcept { return *kernelTable; }

    // The same contract as RubyModel::process: processes one or two channels in place and returns
    // the sum of the per-sample gain reduction in dB, drawing two noise values per sample. While
    // `ramps` move, their values replace the model's threshold and `gains`, sample by sample. With
    // `detector`, the detector hears those two channels instead, as in RubyModel::process.
    float process (RubyModel& model, float* const* channels, int numChannels, int numSamples,
                   const MixGains& gains, juce::Random& noise, ModelRamps* ramps = nullptr,
                   const float* const* detector = nullptr) noexcept;

    // Small enough that the work arrays of two chunks stay in the first-level cache.
    static constexpr int chunkSize = 256;

private:
    struct RampValues
    {
        alignas (64) std::array<float, chunkSize> thresholdDb{};
        alignas (64) std::array<float, chunkSize> ratio{};
        alignas (64) std::array<float, chunkSize> wet{};
        alignas (64) std::array<float, chunkSize> dry{};
        alignas (64) std::array<float, chunkSize> makeup{};
    };

    // One chunk's work arrays. The chain fills one while the other is finished.
    struct Chunk
    {
        alignas (64) std::array<float, chunkSize + 1> peaks{};
        alignas (64) std::array<float, chunkSize> levelsToGains{};
        alignas (64) std::array<float, chunkSize> reductions{};
        alignas (64) std::array<std::array<float, chunkSize>, 2> noise{};
        RampValues rampValues;
        RubyFinishJob::Ramps ramps{};
    };

    static void advanceRamps (ModelRamps& ramps, RampValues& values, int n) noexcept;

    const RubyKernelTable* kernelTable;
    std::array<Chunk, 2> chunks;
};
