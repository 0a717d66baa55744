// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HalfBandKernels.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

// 2x, 4x or 8x oversampling that sounds exactly like JUCE's dsp::Oversampling<float> built as
// (channels, stages, filterHalfBandPolyphaseIIR, isMaxQuality = true, useIntegerLatency = true):
// the same filters, the same arithmetic in the same order, the same latency. Its vector kernels run
// both channels and both polyphase branches of a stage in one register, and every stage of a block in
// one pass; JUCE's own oversampler stays selectable as the reference.
//
// One or two channels. prepare() allocates (message thread); reset() and the processing allocate
// nothing, take no lock and throw nothing.
class HalfBandOversampler final
{
public:
    enum class Implementation
    {
        juce,           // JUCE's dsp::Oversampling itself
        vectorBaseline, // our kernels for the architecture's baseline (SSE2 on x86-64)
        vectorAvx2      // our kernels for AVX2 with FMA
    };

    // Whether this build and this CPU can run it.
    static bool isAvailable (Implementation) noexcept;

    // The AVX2 kernels where the CPU and the system support them, else the baseline ones.
    static Implementation fastestAvailable() noexcept;

    // numStages 1, 2 or 3 (2x, 4x, 8x). An implementation that is not available falls back to the
    // baseline kernels; so do designs with more sections than the kernels are built for (a JUCE whose
    // filters differ from JUCE 7's and 8's) to JUCE's own oversampler. getImplementation() tells.
    void prepare (int numChannels, int numStages, int maximumHostSamples,
                  Implementation requested = fastestAvailable());

    // Back to the state of a freshly prepared oversampler.
    void reset() noexcept;

    // The oversampled signal of the block's channels (at most the prepared number) and at most the
    // prepared number of samples, held inside this object until the next call. Unlike JUCE's, the
    // returned block has the input's channels, not always the prepared ones.
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept;

    // Downsamples what processSamplesUp returned (after processing in place) into the block.
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;

    float getLatencyInSamples() const noexcept { return latency; }
    size_t getOversamplingFactor() const noexcept { return size_t{1} << stages; }
    Implementation getImplementation() const noexcept { return implementation; }

private:
    static const HalfBandKernelTable* kernelsFor (Implementation) noexcept;
    bool prepareKernels();

    Implementation implementation = Implementation::juce;
    int channels = 0, stages = 0, maximumSamples = 0;
    float latency = 0.0f;

    std::unique_ptr<juce::dsp::Oversampling<float>> juceOversampler;

    const HalfBandKernelTable* kernels = nullptr;
    HalfBandFilterState freshState, state;
    juce::AudioBuffer<float> oversampled;
};
