// SPDX-License-Identifier: GPL-3.0-or-later
#include "JuceCompat.h"
#include "RubyBlockEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// The model alone, per oversampled stereo sample: the plain per-sample code against the vectorised
// engine on each instruction set this CPU has, on a signal that keeps every branch of the detector busy.
namespace
{
constexpr int kSliceSamples = 4096;

template <typename Process>
void runModel (benchmark::State& state, Process&& process)
{
    std::vector<float> source[2];
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64 * kSliceSamples; ++i)
            source[ch].push_back (0.5f *
                                  std::sin (0.0155f * static_cast<float> (i) + static_cast<float> (ch)) *
                                  (i % 36000 < 16000 ? 1.0f : 0.05f));

    RubyModel model;
    model.reset (48000.0);
    model.setParameters (-30.0f, 4.0f, 10.0f, 100.0f);
    const auto gains = MixGains::fromParameters (1.0f, 0.0f);
    juce::Random noise (1);
    std::vector<float> work[2] = {std::vector<float> (kSliceSamples), std::vector<float> (kSliceSamples)};
    size_t position = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (source[ch].begin() + static_cast<long> (position), kSliceSamples, work[ch].begin());
        position = (position + kSliceSamples) % source[0].size();
        float* channels[2] = {work[0].data(), work[1].data()};
        benchmark::DoNotOptimize (process (model, channels, gains, noise));
    }

    state.counters["time_per_sample"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * kSliceSamples,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void modelPlain (benchmark::State& state)
{
    runModel (state, [] (RubyModel& model, float* const* channels, const MixGains& gains, juce::Random& noise)
              { return model.process (channels, 2, kSliceSamples, gains, noise); });
}

void modelVector (benchmark::State& state, const RubyKernelTable* kernels)
{
    if (kernels == nullptr)
    {
        state.SkipWithError ("this CPU lacks the instruction set");
        return;
    }

    RubyBlockEngine engine;
    engine.useKernels (*kernels);
    runModel (state,
              [&engine] (RubyModel& model, float* const* channels, const MixGains& gains, juce::Random& noise)
              { return engine.process (model, channels, 2, kSliceSamples, gains, noise); });
}
// The pipeline's two stages apart, per oversampled stereo sample, on the same signal: the chain alone
// (the envelope and the noise, one sample after another) and the vector work beside it alone (the
// detector's levels, the gain computer and each channel's tube stage). modelVector runs both as the
// engine does, one beside the other: the closer it comes to the larger of the two, the better the
// processor overlaps them.
void modelStage (benchmark::State& state, bool chainOnly)
{
    const auto& kernels = RubyKernels::best();
    RubyBlockEngine engine;
    constexpr int chunk = RubyBlockEngine::chunkSize;
    std::vector<float> peaks (chunk + 1), levels (chunk), reductions (chunk),
        noise[2] = {std::vector<float> (chunk), std::vector<float> (chunk)};
    RubyChainState chain{0.0f, 0.01f, 0.001f, 0.0003f, {}};
    std::int64_t seed = 1;

    runModel (state,
              [&] (RubyModel& model, float* const* channels, const MixGains& gains, juce::Random&)
              {
                  float sum = 0.0f;
                  for (int start = 0; start < kSliceSamples; start += chunk)
                  {
                      float* const left = channels[0] + start;
                      float* const right = channels[1] + start;
                      kernels.detectorLevels (left, right, peaks.data(), levels.data(), chunk);
                      kernels.whiteNoise (seed, juce_compat::randomFloatClampedFrom, noise[0].data(),
                                          noise[1].data(), chunk);
                      RubyFinishJob finish;
                      if (chainOnly)
                      {
                          sum += kernels.chainBeside (chain, levels.data(), noise[0].data(), noise[1].data(),
                                                      chunk, finish);
                          continue;
                      }
                      finish = {levels.data(),
                                reductions.data(),
                                {noise[0].data(), noise[1].data()},
                                {left, right},
                                chunk,
                                model.thresholdDb,
                                model.ratio,
                                gains.wet,
                                gains.dry,
                                gains.makeup,
                                model.cubicAmount,
                                nullptr};
                      sum += kernels.chainBeside (chain, nullptr, nullptr, nullptr, 0, finish);
                  }
                  return sum;
              });
}
} // namespace

BENCHMARK_CAPTURE (modelStage, chainAlone, true)->MinTime (0.2);
BENCHMARK_CAPTURE (modelStage, workBesides, false)->MinTime (0.2);
BENCHMARK (modelPlain)->MinTime (0.2);
BENCHMARK_CAPTURE (modelVector, baseline, &RubyKernels::baseline())->MinTime (0.2);
BENCHMARK_CAPTURE (modelVector, avx2, RubyKernels::avx2())->MinTime (0.2);
BENCHMARK_CAPTURE (modelVector, avx512, RubyKernels::avx512())->MinTime (0.2);
