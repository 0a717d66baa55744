// SPDX-License-Identifier: GPL-3.0-or-later
#include "HalfBandOversampler.h"

#include "HalfBandFilterDesign.h"

namespace
{
// A section of coefficient 1 with a clear state passes its input on unchanged: it pads a branch that
// has fewer sections than its kernel runs.
constexpr float kPassThrough = 1.0f;

// Fills one direction of one stage in the kernels' lane order; false when the kernels run too few
// sections for the design.
bool fillCascade (HalfBandCascade& cascade, const HalfBandFilterDesign::Branches& branches, size_t sections)
{
    // Each branch of the design must fit in the sections the kernels run for this stage. A branch
    // with more sections than that could not be run, so the caller falls back to JUCE's own
    // oversampler.
    if (branches.direct.size() > sections || branches.delayed.size() > sections)
        return false;

    const auto coefficient = [] (const std::vector<float>& branch, size_t k)
    { return k < branch.size() ? branch[k] : kPassThrough; };

    // Every slot up to kMaxSections is written, not only the first `sections`. A slot past a
    // branch's end gets the pass-through coefficient, so a stale coefficient from an earlier
    // prepare() never survives.
    for (size_t k = 0; k < HalfBandLayout::kMaxSections; ++k)
    {
        const auto direct = coefficient (branches.direct, k);
        const auto delayed = coefficient (branches.delayed, k);
        // Each branch's coefficient fills two adjacent lanes: the direct branch the first pair and
        // the delayed branch the second. This is the lane order the kernels read.
        cascade.coefficients[k] = {{direct, direct, delayed, delayed}};
        // Cleared state is what lets a pass-through section copy its input. It also makes the
        // cascade start from silence.
        cascade.states[k] = {};
    }
    return true;
}
} // namespace

bool HalfBandOversampler::isAvailable (Implementation candidate) noexcept
{
    // JUCE's oversampler is always available. A vector implementation is available only when
    // kernelsFor() hands back a table, and avx2() can return nullptr.
    return candidate == Implementation::juce || kernelsFor (candidate) != nullptr;
}

HalfBandOversampler::Implementation HalfBandOversampler::fastestAvailable() noexcept
{
    return isAvailable (Implementation::vectorAvx2) ? Implementation::vectorAvx2
                                                    : Implementation::vectorBaseline;
}

const HalfBandKernelTable* HalfBandOversampler::kernelsFor (Implementation candidate) noexcept
{
    switch (candidate)
    {
        case Implementation::vectorBaseline:
            // The baseline table is returned by reference, so its address is never null.
            return &HalfBandKernels::baseline();
        case Implementation::vectorAvx2:
            return HalfBandKernels::avx2();
        case Implementation::juce:
            break;
    }
    return nullptr;
}

void HalfBandOversampler::prepare (int numChannels, int numStages, int maximumHostSamples,
                                   Implementation requested)
{
    jassert (numChannels >= 1 && numChannels <= 2);
    jassert (numStages >= 1 && numStages <= HalfBandLayout::kMaxStages);
    jassert (maximumHostSamples > 0);

    channels = numChannels;
    stages = numStages;
    maximumSamples = maximumHostSamples;
    juceOversampler.reset();
    // Both are cleared first, so a second prepare() never keeps the previous implementation's
    // object or table.
    kernels = nullptr;

    // Falls back in two steps. An unavailable request becomes the baseline kernels, and a design
    // the kernels cannot hold becomes JUCE's oversampler.
    implementation = isAvailable (requested) ? requested : Implementation::vectorBaseline;
    if (implementation != Implementation::juce && !prepareKernels())
        implementation = Implementation::juce;

    if (implementation == Implementation::juce)
    {
        juceOversampler = std::make_unique<juce::dsp::Oversampling<float>> (
            static_cast<size_t> (channels), static_cast<size_t> (stages),
            juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
        juceOversampler->initProcessing (static_cast<size_t> (maximumSamples));
        // On this path the latency is JUCE's own. The vector path sets it in prepareKernels().
        latency = juceOversampler->getLatencyInSamples();
        oversampled.setSize (0, 0);
    }
    else
    {
        kernels = kernelsFor (implementation);
        // Holds a whole block at the highest rate. For example, 512 host samples with 3 stages is
        // 512 << 3 = 4096 samples per channel.
        oversampled.setSize (channels, maximumSamples << stages);
    }

    // Copies freshState into state and clears the buffer, so the first block starts from silence.
    reset();
}

bool HalfBandOversampler::prepareKernels()
{
    freshState = {};
    for (int stage = 0; stage < stages; ++stage)
    {
        const auto design = HalfBandFilterDesign::designStage (stage);
        if (!fillCascade (freshState.up[stage], design.up, HalfBandLayout::kUpSections[stage]) ||
            !fillCascade (freshState.down[stage], design.down, HalfBandLayout::kDownSections[stage]))
            return false;
    }

    // Follows the same snap-to-zero build setting JUCE's filters use.
    freshState.snapToZero = JUCE_DSP_ENABLE_SNAP_TO_ZERO != 0;

    const auto uncompensated = HalfBandFilterDesign::uncompensatedLatency (stages);
    const auto delay = HalfBandFilterDesign::integerLatencyDelay (uncompensated);
    // The Thiran allpass runs only when a fractional delay is needed to make the latency whole.
    // Its alpha stays 0 otherwise.
    freshState.thiranEnabled = delay > 0.0f;
    freshState.thiranAlpha =
        freshState.thiranEnabled ? HalfBandFilterDesign::thiranCoefficient (delay) : 0.0f;
    // The reported latency includes that delay, so it is the whole number the kernels actually
    // produce.
    latency = uncompensated + delay;
    return true;
}

void HalfBandOversampler::reset() noexcept
{
    if (juceOversampler != nullptr)
        juceOversampler->reset();

    // Discards all filter memory by copying the cascades that prepare() built, not by zeroing
    // them.
    state = freshState;
    oversampled.clear();
}

juce::dsp::AudioBlock<float>
HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    const auto numChannels = input.getNumChannels();
    const auto numSamples = input.getNumSamples();
    jassert (numChannels <= static_cast<size_t> (channels));
    jassert (numSamples <= static_cast<size_t> (maximumSamples));

    // JUCE's oversampler asserts on an empty block.
    if (numChannels == 0 || numSamples == 0)
        return {};

    if (juceOversampler != nullptr)
        return juceOversampler->processSamplesUp (input).getSubsetChannelBlock (0, numChannels);

    if (kernels == nullptr)
        return {};

    // A mono block passes null second pointers, which tells the kernels to run one channel.
    const auto stereo = numChannels > 1;
    kernels->up (state, stages, input.getChannelPointer (0), stereo ? input.getChannelPointer (1) : nullptr,
                 oversampled.getWritePointer (0), stereo ? oversampled.getWritePointer (1) : nullptr,
                 static_cast<int> (numSamples));

    // The view covers numSamples << stages. For example, 100 host samples at 2 stages give 400.
    return juce::dsp::AudioBlock<float> (oversampled)
        .getSubsetChannelBlock (0, numChannels)
        .getSubBlock (0, numSamples << stages);
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    const auto numChannels = output.getNumChannels();
    jassert (numChannels <= static_cast<size_t> (channels));
    jassert (output.getNumSamples() <= static_cast<size_t> (maximumSamples));

    if (numChannels == 0 || output.getNumSamples() == 0)
        return;

    if (juceOversampler != nullptr)
    {
        juceOversampler->processSamplesDown (output);
        return;
    }

    if (kernels == nullptr)
        return;

    const auto stereo = numChannels > 1;
    // Reads the buffer processSamplesUp() filled (and the caller may have changed in place). The
    // output's sample count is the host-rate count, so it must match the preceding up call.
    kernels->down (state, stages, oversampled.getReadPointer (0),
                   stereo ? oversampled.getReadPointer (1) : nullptr, output.getChannelPointer (0),
                   stereo ? output.getChannelPointer (1) : nullptr,
                   static_cast<int> (output.getNumSamples()));
}
