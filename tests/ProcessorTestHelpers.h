// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PluginProcessor.h"
#include "support/BufferChecks.h"
#include "support/Layouts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>
#include <vector>

namespace testing_helpers
{
// Builds a layout with one input bus and one output bus.
inline juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& in,
                                                     const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Takes a plain value, such as -30 dB, and converts it to 0..1, because setValueNotifyingHost
// expects the normalised form.
inline void setParameter (NorrowAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Sets the layout and the mode before prepareToPlay, so the processor is prepared for that channel
// count and mode.
inline std::unique_ptr<NorrowAudioProcessor> makeProcessor (int channels, int mode,
                                                            double sampleRate = 48000.0, int blockSize = 512)
{
    auto processor = std::make_unique<NorrowAudioProcessor>();
    processor->setBusesLayout (test_layouts::withChannels (channels));
    processor->setOversamplingMode (mode);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

// Runs `input` through the processor in blocks of `blockSize`, holding the callback lock as a host does.
inline juce::AudioBuffer<float> processInBlocks (NorrowAudioProcessor& processor,
                                                 const juce::AudioBuffer<float>& input, int blockSize)
{
    // The output starts as a copy of the input and is processed in place, block by block.
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // The last block is shorter when the length is not a multiple: 1000 samples in blocks of
        // 256 run as 256, 256, 256 and 232.
        const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
        // A view that refers to output's own channel memory at offset start, so processBlock
        // writes straight into output.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start,
                                        length);
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (block, midi);
    }

    return output;
}

// An engine prepared as the processor prepares it, with the settings of a new instance.
inline std::unique_ptr<CompressorEngine> makeEngine (int channels, int mode, double sampleRate = 48000.0)
{
    // Sets the mode before prepare, the same order makeProcessor follows.
    auto engine = std::make_unique<CompressorEngine>();
    engine->setMode (mode);
    engine->prepare (sampleRate, channels);
    return engine;
}

inline juce::AudioBuffer<float> processInBlocks (CompressorEngine& engine, const EngineSettings& settings,
                                                 const juce::AudioBuffer<float>& input, int blockSize)
{
    juce::AudioBuffer<float> output (input);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start,
                                        juce::jmin (blockSize, output.getNumSamples() - start));
        engine.process (block, settings);
    }
    return output;
}

// Each channel is offset in phase by 0.7 rad times its index, so the channels are not identical.
inline juce::AudioBuffer<float> makeSine (int channels, int numSamples, double frequency, double sampleRate,
                                          float amplitude)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i,
                              amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi *
                                                                            frequency * i / sampleRate +
                                                                        0.7 * channel)));
    return buffer;
}

using buffer_checks::allFinite;
using buffer_checks::maxAbsDifference;
} // namespace testing_helpers
