// SPDX-License-Identifier: GPL-3.0-or-later
// The built VST3 and LV2 as JUCE's own hosting runs them, block by block: beside `processBlock`
// in ObelonBenchmarks (the processor alone), the difference is what the format's wrapper and
// JUCE's host add per block. The same signal and settings as that benchmark.
#include "HostedPlugin.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using HostedPlugin::Format;

constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;

juce::String stateDocument (int mode)
{
    return "<PARAMETERS currentOsMode=\"" + juce::String (mode) +
           "\" uiScale=\"1.0\"><PARAM id=\"threshold\" value=\"-30.0\"/></PARAMETERS>";
}

// Arguments: format (0 VST3, 1 LV2), oversampling mode.
void throughWrapper (benchmark::State& state)
{
    const auto format = state.range (0) == 0 ? Format::vst3 : Format::lv2;
    const juce::ScopedJuceInitialiser_GUI juce;
    HostedPlugin::Host host;
    juce::String error;
    auto instance = host.load (format, kSampleRate, kBlockSize, error);
    if (instance == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }
    const auto hostState =
        HostedPlugin::hostStateCarrying (format, stateDocument (static_cast<int> (state.range (1))));
    instance->setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
    instance->prepareToPlay (kSampleRate, kBlockSize);
    HostedPlugin::deliverPendingMessages();

    juce::AudioBuffer<float> source (2, kBlockSize * 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (
                ch, i, 0.5f * std::sin (0.031f * static_cast<float> (i)) * (i % 9000 < 4000 ? 1.0f : 0.05f));

    juce::AudioBuffer<float> block (2, kBlockSize);
    juce::MidiBuffer midi;
    int position = 0;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, kBlockSize);
        position = (position + kBlockSize) % source.getNumSamples();
        instance->processBlock (block, midi);
        midi.clear();
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    instance->releaseResources();

    const auto samples = static_cast<double> (state.iterations()) * kBlockSize;
    state.counters["time_per_sample"] =
        benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (throughWrapper)->ArgNames ({"format", "mode"})->ArgsProduct ({{0, 1}, {-1, 0, 1}})->MinTime (0.5);

BENCHMARK_MAIN();
