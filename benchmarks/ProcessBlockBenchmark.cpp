#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using Engine = NorrowAudioProcessor::ModelEngine;

// Arguments: channels, sample rate, block size, oversampling mode, model engine (0 plain, 1 fast).
void processBlock (benchmark::State& state)
{
    const auto channels = static_cast<int> (state.range (0));
    const auto sampleRate = static_cast<double> (state.range (1));
    const auto blockSize = static_cast<int> (state.range (2));
    const auto mode = static_cast<int> (state.range (3));
    const auto engine = state.range (4) == 0 ? Engine::plain : Engine::vectorBest;

    const juce::ScopedJuceInitialiser_GUI juce;
    NorrowAudioProcessor processor;
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.currentOsMode = mode;
    processor.useModelEngine (engine);
    processor.prepareToPlay (sampleRate, blockSize);

    // A compressed signal, so every branch of the detector is exercised.
    auto* threshold = processor.parameters.getParameter ("threshold");
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (-30.0f));

    juce::AudioBuffer<float> source (channels, blockSize * 64);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (
                ch, i, 0.5f * std::sin (0.031f * static_cast<float> (i)) * (i % 9000 < 4000 ? 1.0f : 0.05f));

    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < channels; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);
        position = (position + blockSize) % source.getNumSamples();
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const auto samples = static_cast<double> (state.iterations()) * blockSize;
    state.counters["time_per_sample"] =
        benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio processed per second of CPU time.
    state.counters["realtime_x"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}

void allConfigurations (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({"ch", "rate", "block", "mode", "fast"});
    for (const auto channels : {1, 2})
        for (const auto rate : {44100, 48000, 96000})
            for (const auto block : {64, 512})
                for (const auto mode : {-1, 0, 1})
                    for (const auto fast : {0, 1})
                        b->Args ({channels, rate, block, mode, fast});
}
} // namespace

BENCHMARK (processBlock)->Apply (allConfigurations)->MinTime (0.2);

BENCHMARK_MAIN();
