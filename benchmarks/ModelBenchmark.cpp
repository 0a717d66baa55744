// SPDX-License-Identifier: GPL-3.0-or-later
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
} // namespace

BENCHMARK (modelPlain)->MinTime (0.2);
BENCHMARK_CAPTURE (modelVector, baseline, &RubyKernels::baseline())->MinTime (0.2);
BENCHMARK_CAPTURE (modelVector, avx2, RubyKernels::avx2())->MinTime (0.2);
