// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompressorEngine.h"

#include "OversamplingModes.h"
#include "ParameterDefinitions.h"

#include <cmath>

namespace
{
// The noise floor starts from the same seed at every prepare and reset, so a render is the same
// every time and a prepared instance sounds like a new one.
constexpr juce::int64 kNoiseSeed = 0x0be1a7;

constexpr float kFullyActive = 0.0f;
constexpr float kFullyBypassed = 1.0f;

// A NaN or infinity would stick in the envelope and the oversampling filters for good.
void copyFiniteSamples (float* destination, const float* source, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] = std::isfinite (source[i]) ? source[i] : 0.0f;
}

void replaceNonFiniteSamples (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        copyFiniteSamples (buffer.getWritePointer (channel), buffer.getReadPointer (channel),
                           buffer.getNumSamples());
}

int stagesOf (int mode) noexcept
{
    return static_cast<int> (OversamplingModes::stagesForMode (mode));
}

// The longest latency of any mode: how far back the bypass may have to read.
int longestLatency()
{
    int longest = 0;
    for (const auto mode : {OversamplingModes::normal, OversamplingModes::hd, OversamplingModes::hyper})
        longest = juce::jmax (longest, CompressorEngine::latencyForMode (mode));
    return longest;
}
} // namespace

int CompressorEngine::latencyForMode (int mode)
{
    return OversampledPath::latencyForStages (stagesOf (mode));
}

void CompressorEngine::prepare (double newSampleRate, int numChannels,
                                HalfBandOversampler::Implementation oversampling, int numKeyChannels)
{
    sampleRate = newSampleRate;
    channels = juce::jlimit (1, 2, numChannels);
    for (size_t i = 0; i < paths.size(); ++i)
        paths[i] = std::make_unique<OversampledPath> (static_cast<int> (i) + 1, channels, maxSliceSamples,
                                                      oversampling, juce::jlimit (0, 2, numKeyChannels));

    const auto history = longestLatency();
    input.prepare (channels, history, maxSliceSamples);
    oldPathOutput.setSize (channels, maxSliceSamples);
    keySlice.setSize (juce::jlimit (0, 2, numKeyChannels), maxSliceSamples);
    prepared = true;
    reset();
}

void CompressorEngine::reset() noexcept
{
    if (!prepared)
        return;

    for (auto& path : paths)
        path->restart (sampleRate);
    active = pathForMode (requestedMode.load());
    fadingOut = nullptr;

    noise.setSeed (kNoiseSeed);
    input.clear();
    bypassFade.reset (sampleRate, kControlRampSeconds);
    modeFade.reset (sampleRate, kControlRampSeconds);
    bypassedLastBlock = false;
    runSinceReset = false;
    gainReductionDb = 0.0f;
    jumpRequested = true;
}

void CompressorEngine::setMode (int mode) noexcept
{
    requestedMode = mode;
}

void CompressorEngine::useModelImplementation (ModelImplementation implementation) noexcept
{
    runPlainModel = implementation == ModelImplementation::plain;
    blockEngine.useKernels (implementation == ModelImplementation::vectorBaseline ? RubyKernels::baseline()
                                                                                  : RubyKernels::best());
}

OversampledPath* CompressorEngine::pathForMode (int mode) const noexcept
{
    return paths[static_cast<size_t> (stagesOf (mode) - 1)].get();
}

// One fade at a time: a mode chosen while one runs waits for it to end, at most 20 ms. Before the
// first block after a prepare or a reset there is nothing to fade from (a host restores a state
// into an instance it has prepared but not yet run): the mode's path starts at once.
void CompressorEngine::beginModeChangeIfDue() noexcept
{
    auto* wanted = pathForMode (requestedMode.load());
    if (wanted == active || fadingOut != nullptr)
        return;

    if (!runSinceReset)
    {
        active = wanted;
        return;
    }

    wanted->takeOverFrom (*active);
    fadingOut = active;
    active = wanted;
    modeFade.setCurrentAndTargetValue (0.0f);
    modeFade.setTargetValue (1.0f);
}

void CompressorEngine::resumeAfterBypass() noexcept
{
    bypassedLastBlock = false;
    active->resumeAfterBypass();
    if (fadingOut != nullptr)
        fadingOut->resumeAfterBypass();
}

void CompressorEngine::process (juce::AudioBuffer<float>& buffer, const EngineSettings& settings,
                                const KeySignal& key) noexcept
{
    if (!prepared || buffer.getNumSamples() == 0 || buffer.getNumChannels() == 0)
    {
        buffer.clear();
        return;
    }

    replaceNonFiniteSamples (buffer);

    const auto bypassed = ParameterDefinitions::isOn (settings.bypass);
    const auto jump = jumpRequested.exchange (false);
    if (jump)
        bypassFade.setCurrentAndTargetValue (bypassed ? kFullyBypassed : kFullyActive);

    beginModeChangeIfDue();
    bypassFade.setTargetValue (bypassed ? kFullyBypassed : kFullyActive);

    for (auto* path : {active, fadingOut})
        if (path != nullptr)
        {
            path->setSettings (settings);
            if (jump)
                path->jumpToSettings();
        }

    if (bypassedLastBlock && !bypassed)
        resumeAfterBypass();

    // A fade into or out of bypass runs per sample; otherwise the whole block is one or the other.
    bypassMoving = bypassFade.isSmoothing();
    fullyBypassed = !bypassMoving && bypassed;

    const auto numChannels = juce::jmin (buffer.getNumChannels(), channels);
    auto whole =
        juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, static_cast<size_t> (numChannels));
    SliceTotals totals;
    const auto heard = ParameterDefinitions::isOn (settings.key) ? key : KeySignal{};

    for (size_t start = 0; start < whole.getNumSamples(); start += static_cast<size_t> (maxSliceSamples))
        processSlice (whole.getSubBlock (start, juce::jmin (static_cast<size_t> (maxSliceSamples),
                                                            whole.getNumSamples() - start)),
                      heard.from (static_cast<int> (start)), totals);

    if (fullyBypassed)
        bypassedLastBlock = true;
    else
        gainReductionDb =
            totals.reductionSum / static_cast<float> (juce::jmax<size_t> (totals.modelSamples, 1));

    if (fadingOut != nullptr && !modeFade.isSmoothing())
        fadingOut = nullptr;
    runSinceReset = true;
}

KeySignal CompressorEngine::finiteKey (const KeySignal& key, int length) noexcept
{
    if (!key.isPresent() || keySlice.getNumChannels() == 0)
        return {};

    const auto width = juce::jmin (key.numChannels, keySlice.getNumChannels());
    copyFiniteSamples (keySlice.getWritePointer (0), key.left(), length);
    if (width > 1)
        copyFiniteSamples (keySlice.getWritePointer (1), key.right(), length);
    return {keySlice.getArrayOfReadPointers(), width};
}

void CompressorEngine::processSlice (juce::dsp::AudioBlock<float> slice, const KeySignal& wholeKey,
                                     SliceTotals& totals) noexcept
{
    const auto length = static_cast<int> (slice.getNumSamples());
    const auto key = finiteKey (wholeKey, length);
    const auto numChannels = static_cast<int> (slice.getNumChannels());

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::copy (input.slice (channel),
                                           slice.getChannelPointer (static_cast<size_t> (channel)), length);
    if (bypassMoving)
        for (int i = 0; i < length; ++i)
            bypassShares[static_cast<size_t> (i)] = bypassFade.getNextValue();

    if (fadingOut != nullptr)
    {
        // The old path runs on a copy of the input. Each path keeps its own latency: when the two
        // differ, the fade spreads the change of timing over its length, where lining the old path
        // up with the new one would jump by the difference at its start.
        auto old = juce::dsp::AudioBlock<float> (oldPathOutput)
                       .getSubsetChannelBlock (0, slice.getNumChannels())
                       .getSubBlock (0, slice.getNumSamples());
        old.copyFrom (slice);
        runPath (*fadingOut, old, key, nullptr);
        runPath (*active, slice, key, &totals);
        fadeFromOldPath (slice, old);
    }
    else
        runPath (*active, slice, key, &totals);

    input.advance (length);
}

void CompressorEngine::runPath (OversampledPath& path, juce::dsp::AudioBlock<float> block,
                                const KeySignal& key, SliceTotals* totals) noexcept
{
    const auto length = static_cast<int> (block.getNumSamples());
    const auto numChannels = static_cast<int> (block.getNumChannels());
    const auto delay = path.getLatencySamples();

    // Fully bypassed, the block is the input delayed by the path's latency, and the model stands still.
    if (fullyBypassed)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::copy (block.getChannelPointer (static_cast<size_t> (channel)),
                                               input.delayed (channel, delay), length);
        return;
    }

    const auto reduction = path.process (block, blockEngine, runPlainModel, noise, key);
    if (totals != nullptr)
    {
        totals->reductionSum += reduction;
        totals->modelSamples += static_cast<size_t> (length * path.getFactor());
    }

    if (!bypassMoving)
        return;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* out = block.getChannelPointer (static_cast<size_t> (channel));
        const auto* dry = input.delayed (channel, delay);
        for (size_t i = 0; i < static_cast<size_t> (length); ++i)
            out[i] = out[i] * (1.0f - bypassShares[i]) + dry[i] * bypassShares[i];
    }
}

void CompressorEngine::fadeFromOldPath (juce::dsp::AudioBlock<float> slice,
                                        juce::dsp::AudioBlock<const float> old) noexcept
{
    for (size_t i = 0; i < slice.getNumSamples(); ++i)
    {
        const auto newShare = modeFade.getNextValue();
        for (size_t channel = 0; channel < slice.getNumChannels(); ++channel)
        {
            auto* out = slice.getChannelPointer (channel);
            out[i] = old.getChannelPointer (channel)[i] * (1.0f - newShare) + out[i] * newShare;
        }
    }
}
