// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LoudnessMeter.h"

#include "PluginProcessor.h"
#include "RenderHistory.h"
#include "SignalStatistics.h"
#include <optional>

#include <functional>

// Fills channels 0.. of `destination` from its sample 0 with `numSamples` samples from `position`.
using SampleReader =
    std::function<void (juce::AudioBuffer<float>& destination, juce::int64 position, int numSamples)>;

// What the detector hears instead of the input, at the input's rate: the processor's key bus.
struct KeySource
{
    int numChannels = 0;
    juce::int64 lengthInSamples = 0;
    SampleReader read;
};

// Where the samples come from: an audio file or a generated buffer.
struct RenderSource
{
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 lengthInSamples = 0;
    SampleReader read;
    std::optional<KeySource> key;
};

struct RenderSettings
{
    // A common host buffer size; the processor slices longer blocks itself.
    static constexpr int defaultBlockSize = 512;

    int blockSize = defaultBlockSize;
    bool compensateLatency = true;
    bool keepHistory = false;
    bool measureLoudness = true;
    // An integer file holds nothing beyond full scale: the output is clipped there before it is
    // measured and written, so that every figure of the summary describes the file.
    bool clipToFullScale = false;
};

struct RenderCallbacks
{
    // Receives the output in order: exactly lengthInSamples samples in all.
    std::function<void (const juce::AudioBuffer<float>& block, int startSample, int numSamples)> write;
    std::function<void (double fractionDone)> progress;
    // Polled once per block; true stops the render with ToolError (interrupted).
    std::function<bool()> shouldStop;
};

struct RenderResult
{
    LevelMeter input;
    LevelMeter output;
    LevelMeter key; // over the input's length, silence included where the key is shorter
    // Empty when not measured.
    std::optional<Loudness> inputLoudness;
    std::optional<Loudness> outputLoudness;
    GainReductionMeter gainReduction;
    RenderHistory history;          // filled only when RenderSettings::keepHistory is set
    juce::int64 clippedSamples = 0; // counted on every channel, with RenderSettings::clipToFullScale
    int latencySamples = 0;
    double elapsedSeconds = 0.0;
};

// Runs the processor over the whole source the way a host renders offline: non-realtime
// prepareToPlay at the source's rate, blocks under the callback lock, releaseResources (also when
// the render stops early). The processor's bus layout must already match the source.
//
// With latency compensation the first getLatencySamples() output samples are dropped and as many
// zeros are fed after the input, so the output lines up with the input and keeps its last samples.
//
// A key goes to the key bus in the same blocks as the input, key sample n with input sample n:
// after its end the key bus hears silence, and it is cut at the input's end, so that the zeros
// that push the tail out reach the detector as they do without a key. The processor must be the
// sidechain edition with its key bus as wide as the key.
RenderResult renderOffline (NorrowAudioProcessor& processor, const RenderSource& source,
                            const RenderSettings& settings, const RenderCallbacks& callbacks);
