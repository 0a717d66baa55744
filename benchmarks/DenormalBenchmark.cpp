// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <numeric>

// A loud burst and then ten seconds of digital silence. As the filters, the envelope and the noise
// decay, their values would sink into the denormal range, where arithmetic is many times slower on
// most CPUs. The silent blocks must cost about what the loud ones do.
namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;
// 48000 / 512 = 93.75, truncated to 93 blocks, so the burst lasts 47616 samples, just under a
// second.
constexpr int kLoudBlocks = static_cast<int> (kSampleRate / kBlockSize); // one second
constexpr int kSilentSeconds = 10;
// Each silent window uses the same 93 blocks as the burst, so silent and loud windows compare
// block for block.
constexpr int kBlocksPerSecond = kLoudBlocks;

// Counts only CPU time charged to the calling thread, so time this thread spends descheduled does
// not inflate a window.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1e-9;
}

// Argument: the oversampling mode.
void burstThenSilence (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    NorrowAudioProcessor processor;
    processor.currentOsMode = static_cast<int> (state.range (0));
    processor.prepareToPlay (kSampleRate, kBlockSize);

    // Fixed seed, so each mode and each run hears the same burst; the samples are uniform in [-1,
    // 1).
    juce::Random random (7);
    juce::AudioBuffer<float> burst (2, kLoudBlocks * kBlockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < burst.getNumSamples(); ++i)
            burst.setSample (ch, i, 2.0f * random.nextFloat() - 1.0f);

    juce::AudioBuffer<float> block (2, kBlockSize);
    juce::MidiBuffer midi;
    double loudSeconds = 0.0;
    // One accumulator per second after the burst, summed across iterations, so a slowdown confined
    // to a single second still shows in worst_second_vs_loud.
    std::array<double, kSilentSeconds> silentSecondsByWindow{};

    // The processor is not reset between iterations, so from the second iteration on, the burst
    // starts from the decayed state left by the previous silence.
    for (auto _ : state)
    {
        auto start = threadCpuSeconds();
        for (int b = 0; b < kLoudBlocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, burst, ch, b * kBlockSize, kBlockSize);
            processor.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }
        loudSeconds += threadCpuSeconds() - start;

        for (auto& windowSeconds : silentSecondsByWindow)
        {
            start = threadCpuSeconds();
            for (int b = 0; b < kBlocksPerSecond; ++b)
            {
                // processBlock writes into the same buffer it reads, so each silent block is
                // zeroed again rather than feeding the previous output back in.
                block.clear();
                processor.processBlock (block, midi);
                benchmark::DoNotOptimize (block.getReadPointer (0));
            }
            windowSeconds += threadCpuSeconds() - start;
        }
    }

    const auto silentTotal =
        std::accumulate (silentSecondsByWindow.begin(), silentSecondsByWindow.end(), 0.0);
    const auto worstWindow = *std::max_element (silentSecondsByWindow.begin(), silentSecondsByWindow.end());
    const auto loudPerBlock = loudSeconds / kLoudBlocks;
    // loudSeconds spans every iteration, hence the division; e.g. 0.279 s over 3 iterations gives
    // 0.279 / 93 = 3 ms per block, then 1000 us per block.
    state.counters["loud_us_per_block"] = 1e6 * loudPerBlock / static_cast<double> (state.iterations());
    // Both sums span the same iterations, so the count cancels; 10 × 93 = 930 silent blocks per
    // iteration, and 1.0 means silence costs what the burst does.
    state.counters["silent_vs_loud"] = (silentTotal / (kSilentSeconds * kBlocksPerSecond)) / loudPerBlock;
    state.counters["worst_second_vs_loud"] = (worstWindow / kBlocksPerSecond) / loudPerBlock;
}
} // namespace

BENCHMARK (burstThenSilence)
    ->ArgName ("mode")
    ->Arg (OversamplingModes::normal)
    ->Arg (OversamplingModes::hd)
    ->Arg (OversamplingModes::hyper)
    ->Iterations (3)
    ->Unit (benchmark::kMillisecond);
