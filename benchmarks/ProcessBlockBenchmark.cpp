// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompressorEngine.h"
#include "ParameterDefinitions.h"
#include "PluginProcessor.h"
#include "support/Layouts.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using Implementation = CompressorEngine::ModelImplementation;

// A compressed signal, so every branch of the detector is exercised.
juce::AudioBuffer<float> compressedSignal (int channels, int blockSize)
{
    juce::AudioBuffer<float> source (channels, blockSize * 64);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (
                ch, i, 0.5f * std::sin (0.031f * static_cast<float> (i)) * (i % 9000 < 4000 ? 1.0f : 0.05f));
    return source;
}

constexpr float kThresholdDb = -30.0f;

// Feeds `process` one block after another of the signal, and counts the time per host sample and
// how many times faster than real time it runs.
template <class Process>
void runBlocks (benchmark::State& state, int channels, double sampleRate, int blockSize, Process&& process)
{
    const auto source = compressedSignal (channels, blockSize);
    juce::AudioBuffer<float> block (channels, blockSize);
    int position = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < channels; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);
        position = (position + blockSize) % source.getNumSamples();
        process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const auto samples = static_cast<double> (state.iterations()) * blockSize;
    state.counters["time_per_sample"] =
        benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio processed per second of CPU time.
    state.counters["realtime_x"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}

// The engine alone. Arguments: channels, sample rate, block size, oversampling mode, model (0 the
// plain per-sample statement, 1 the vectorised engine), oversampler (0 JUCE's, 1 the vector one).
void engine (benchmark::State& state)
{
    const auto channels = static_cast<int> (state.range (0));
    const auto sampleRate = static_cast<double> (state.range (1));
    const auto blockSize = static_cast<int> (state.range (2));

    CompressorEngine compressor;
    compressor.setMode (static_cast<int> (state.range (3)));
    compressor.useModelImplementation (state.range (4) == 0 ? Implementation::plain
                                                            : Implementation::vectorBest);
    compressor.prepare (sampleRate, channels,
                        state.range (5) == 0 ? HalfBandOversampler::Implementation::juce
                                             : HalfBandOversampler::fastestAvailable());
    auto settings = ParameterDefinitions::defaultSettings();
    settings.thresholdDb = kThresholdDb;

    const juce::ScopedNoDenormals noDenormals;
    runBlocks (state, channels, sampleRate, blockSize,
               [&] (juce::AudioBuffer<float>& block) { compressor.process (block, settings); });
}

// What a host calls: the processor's parameter reads and meter around the engine.
// Arguments: channels, sample rate, block size, oversampling mode.
void processBlock (benchmark::State& state)
{
    const auto channels = static_cast<int> (state.range (0));
    const auto sampleRate = static_cast<double> (state.range (1));
    const auto blockSize = static_cast<int> (state.range (2));

    const juce::ScopedJuceInitialiser_GUI juce;
    NorrowAudioProcessor processor;
    processor.setBusesLayout (test_layouts::withChannels (channels));
    processor.setOversamplingMode (static_cast<int> (state.range (3)));
    processor.prepareToPlay (sampleRate, blockSize);
    auto* threshold = processor.parameters.getParameter (ParameterDefinitions::threshold.id);
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (kThresholdDb));

    juce::MidiBuffer midi;
    runBlocks (state, channels, sampleRate, blockSize,
               [&] (juce::AudioBuffer<float>& block) { processor.processBlock (block, midi); });
}

void engineConfigurations (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({"ch", "rate", "block", "mode", "fast", "os"});
    for (const auto channels : {1, 2})
        for (const auto rate : {44100, 48000, 96000})
            for (const auto block : {64, 512})
                for (const auto mode : {-1, 0, 1})
                    for (const auto fast : {0, 1})
                        for (const auto vectorOversampler : {0, 1})
                            b->Args ({channels, rate, block, mode, fast, vectorOversampler});
}

void processorConfigurations (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({"ch", "rate", "block", "mode"});
    for (const auto channels : {1, 2})
        for (const auto block : {64, 512})
            for (const auto mode : {-1, 0, 1})
                b->Args ({channels, 48000, block, mode});
}
} // namespace

BENCHMARK (engine)->Apply (engineConfigurations)->MinTime (0.2);
BENCHMARK (processBlock)->Apply (processorConfigurations)->MinTime (0.2);

BENCHMARK_MAIN();
