// SPDX-License-Identifier: GPL-3.0-or-later
#include "HalfBandOversampler.h"

#include <benchmark/benchmark.h>

#include <cmath>

// Up and down through the oversampler, as the processor runs it around the model: JUCE's
// dsp::Oversampling against our kernels on each instruction set this CPU has, per host sample.
namespace
{
using Implementation = HalfBandOversampler::Implementation;

// Host samples per iteration; the time_per_sample counter divides by these 512.
constexpr int kBlockSize = 512;
constexpr int kMaxSlice = 8192;

// Arguments: channels, stages (1 NORMAL, 2 HD, 3 HYPER), implementation (see Implementation).
void oversampleUpAndDown (benchmark::State& state)
{
    // The arguments arrive in the order everyConfiguration registers them: channels, stages, then
    // implementation.
    const auto channels = static_cast<int> (state.range (0));
    const auto stages = static_cast<int> (state.range (1));
    // The integer maps back to an Implementation; one this CPU cannot run ends the case with an
    // error before any preparation.
    const auto implementation = static_cast<Implementation> (state.range (2));
    if (!HalfBandOversampler::isAvailable (implementation))
    {
        state.SkipWithError ("this CPU lacks the instruction set");
        return;
    }

    HalfBandOversampler oversampler;
    oversampler.prepare (channels, stages, kMaxSlice, implementation);

    // 64 blocks, 32768 samples: 4000 louder samples in every 9000, and the rest at 0.05 of that
    // level.
    juce::AudioBuffer<float> source (channels, kBlockSize * 64);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (
                ch, i, 0.5f * std::sin (0.031f * static_cast<float> (i)) * (i % 9000 < 4000 ? 1.0f : 0.05f));

    juce::AudioBuffer<float> block (channels, kBlockSize);
    int position = 0;
    const juce::ScopedNoDenormals noDenormals; // as in processBlock

    for (auto _ : state)
    {
        for (int ch = 0; ch < channels; ++ch)
            block.copyFrom (ch, 0, source, ch, position, kBlockSize);
        // 32768 is a whole number of blocks, so position returns to 0 after 64 iterations and no
        // copy runs past the end.
        position = (position + kBlockSize) % source.getNumSamples();

        auto host = juce::dsp::AudioBlock<float> (block);
        const auto upsampled = oversampler.processSamplesUp (host);
        benchmark::DoNotOptimize (upsampled.getChannelPointer (0));
        // Downsampling writes back into block, so the next iteration's copy overwrites the result
        // before block is reused.
        oversampler.processSamplesDown (host);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    // kIsRate with kInvert reports seconds per host sample: the total time divided by iterations ×
    // 512.
    state.counters["time_per_sample"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * kBlockSize,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 2 channel counts × 3 stage counts × 3 implementations register 18 cases.
void everyConfiguration (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({"ch", "stages", "impl"});
    for (const auto channels : {1, 2})
        for (const auto stages : {1, 2, 3})
            for (const auto implementation :
                 {Implementation::juce, Implementation::vectorBaseline, Implementation::vectorAvx2})
                b->Args ({channels, stages, static_cast<int> (implementation)});
}
} // namespace

BENCHMARK (oversampleUpAndDown)->Apply (everyConfiguration)->MinTime (0.2);
