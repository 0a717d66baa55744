// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EngineSettings.h"
#include "KeySignal.h"
#include "OversampledPath.h"
#include "OversamplingModes.h"
#include "RubyBlockEngine.h"
#include "SampleHistory.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>

// The signal path around the compressor model: oversampling in the chosen quality mode, the model,
// the output stage, the bypass with its delay, the fades into and out of bypass and from one mode
// to another, and the meter. Plain C++ with JUCE's DSP types, prepared with plain numbers and fed
// plain settings once per block, so that tests, benchmarks and the processor all drive it alike.
//
// Threads: prepare(), reset() and useModelImplementation() must not run while process() does (the
// processor keeps them apart with its callback lock); setMode() and jumpToSettings() may be called
// from any thread at any time.
class CompressorEngine
{
public:
    // Longest slice the oversamplers are prepared for; longer host blocks are processed in slices.
    static constexpr int maxSliceSamples = 2048;

    // Which implementation of the model runs: the vectorised engine on the fastest instruction set
    // (the default), the same on the baseline set, or the plain per-sample statement of the model,
    // kept as the reference for tests and benchmarks.
    enum class ModelImplementation
    {
        vectorBest,
        vectorBaseline,
        plain
    };

    // Allocates every mode's path for `numChannels` (1 or 2), and for a key of up to
    // `numKeyChannels` (0, 1 or 2), then starts as reset() does. The oversampling runs on the vector
    // kernels; JUCE's own oversampler, which they match to the bit, can be chosen as the reference
    // for tests and benchmarks.
    void prepare (double sampleRate, int numChannels,
                  HalfBandOversampler::Implementation oversampling = HalfBandOversampler::fastestAvailable(),
                  int numKeyChannels = 0);
    bool isPrepared() const noexcept { return prepared; }
    int getNumChannels() const noexcept { return channels; }

    // Back to the state of a new instance just prepared, keeping the mode, without allocating: the
    // paths are silent, the noise starts from its seed, and the next block's settings apply at once.
    void reset() noexcept;

    // The quality mode (OversamplingModes). A change while running fades from the old mode's path to
    // the new one's over kControlRampSeconds; one that comes during such a fade follows it. Before
    // the first block after a prepare or a reset, the mode starts at once.
    void setMode (int mode) noexcept;
    int getMode() const noexcept { return requestedMode.load(); }
    static int latencyForMode (int mode);

    // The next block takes its settings as they are, without ramps: after a state restore.
    void jumpToSettings() noexcept { jumpRequested = true; }

    // Processes the block in place. An engine that is not prepared outputs silence. With the key
    // switch on and a present `key` as long as the block, the detector hears the key; otherwise
    // (no key channels prepared, none given) it hears the block itself.
    void process (juce::AudioBuffer<float>& buffer, const EngineSettings& settings,
                  const KeySignal& key = {}) noexcept;

    // The mean gain reduction in dB of the last block that ran the model. Audio thread only.
    float getGainReductionDb() const noexcept { return gainReductionDb; }

    void useModelImplementation (ModelImplementation implementation) noexcept;

private:
    struct SliceTotals
    {
        float reductionSum = 0.0f;
        size_t modelSamples = 0;
    };

    OversampledPath* pathForMode (int mode) const noexcept;
    void beginModeChangeIfDue() noexcept;
    void resumeAfterBypass() noexcept;
    void processSlice (juce::dsp::AudioBlock<float> slice, const KeySignal& key,
                       SliceTotals& totals) noexcept;
    // The slice of the key, copied where no NaN or infinity can reach the key's filters.
    KeySignal finiteKey (const KeySignal& key, int length) noexcept;
    // Runs `path` on `block`, in place, with the bypass state of this block.
    void runPath (OversampledPath& path, juce::dsp::AudioBlock<float> block, const KeySignal& key,
                  SliceTotals* totals) noexcept;
    void fadeFromOldPath (juce::dsp::AudioBlock<float> slice,
                          juce::dsp::AudioBlock<const float> old) noexcept;

    std::array<std::unique_ptr<OversampledPath>, 3> paths; // 2x, 4x and 8x
    OversampledPath* active = nullptr;
    OversampledPath* fadingOut = nullptr;
    std::atomic<int> requestedMode{OversamplingModes::normal};
    std::atomic<bool> jumpRequested{true};

    RubyBlockEngine blockEngine;
    bool runPlainModel = false;
    juce::Random noise;

    // The input with the samples before it, where each mode's bypass reads its delay; and the old
    // mode's output while it fades out.
    SampleHistory input;
    juce::AudioBuffer<float> oldPathOutput;
    juce::AudioBuffer<float> keySlice;

    juce::SmoothedValue<float> bypassFade; // 0: the processed signal, 1: the delayed input
    juce::SmoothedValue<float> modeFade;   // 0: the old mode's path, 1: the new one's
    std::array<float, maxSliceSamples> bypassShares{};
    bool bypassMoving = false;
    bool fullyBypassed = false;
    bool bypassedLastBlock = false;
    bool runSinceReset = false;

    double sampleRate = 44100.0;
    int channels = 0;
    bool prepared = false;
    float gainReductionDb = 0.0f;
};
