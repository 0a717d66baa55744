// SPDX-License-Identifier: GPL-3.0-or-later
#include "OversampledPath.h"

namespace
{
// +4.5 dB after the downsampler, whatever the mix and makeup settings.
constexpr float kOutputGain = 1.678804f;
} // namespace

// The key oversampler is prepared only when key channels are asked for; otherwise it stays
// unprepared, and oversampledKey never uses it.
OversampledPath::OversampledPath (int numStages, int numChannels, int maxSliceSamples,
                                  HalfBandOversampler::Implementation oversampling, int numKeyChannels)
    : maxKeyChannels (numKeyChannels)
    , channels (numChannels)
{
    oversampler.prepare (numChannels, numStages, maxSliceSamples, oversampling);
    if (maxKeyChannels > 0)
        keyOversampler.prepare (maxKeyChannels, numStages, maxSliceSamples, oversampling);
    // The oversampler's latency is rounded to whole host samples.
    latency = juce::roundToInt (oversampler.getLatencyInSamples());
}

int OversampledPath::latencyForStages (int numStages)
{
    // Worked out from the filters' design, which does not change while the program runs.
    static const auto latencies = []
    {
        // Index 0 stays 0 and is never read, because the lookup clamps to 1 through 3.
        std::array<int, 4> perStages{};
        for (size_t stages = 1; stages < perStages.size(); ++stages)
        {
            HalfBandOversampler probe;
            // Each probe is as small as possible: one channel, slices of one sample, and the
            // default implementation.
            probe.prepare (1, static_cast<int> (stages), 1);
            perStages[stages] = juce::roundToInt (probe.getLatencyInSamples());
        }
        return perStages;
    }();
    // The stage count is clamped, so 0 reads the one-stage figure and 5 reads the three-stage
    // figure.
    return latencies[static_cast<size_t> (juce::jlimit (1, 3, numStages))];
}

int OversampledPath::getFactor() const noexcept
{
    return static_cast<int> (oversampler.getOversamplingFactor());
}

void OversampledPath::restart (double hostRate) noexcept
{
    oversampler.reset();
    keyWasHeard = false;
    model.reset (hostRate);
    // The ramps get the oversampled rate, because the block engine steps them over the oversampled
    // samples: 48 kHz at a factor of 4 gives 192 kHz.
    ramps.reset (hostRate * getFactor(), kControlRampSeconds);
}

void OversampledPath::takeOverFrom (const OversampledPath& other) noexcept
{
    oversampler.reset();
    keyWasHeard = false;
    model = other.model;
    gains = other.gains;
    // The targets are set first, and then continueFrom takes over the other path's ramps.
    ramps.setTargets (model.thresholdDb, model.ratio, gains);
    ramps.continueFrom (other.ramps);
}

void OversampledPath::resumeAfterBypass() noexcept
{
    oversampler.reset();
    keyWasHeard = false;
    model.clearDetector();
    ramps.jumpToTargets();
}

void OversampledPath::setSettings (const EngineSettings& settings) noexcept
{
    model.setParameters (settings.thresholdDb, settings.ratio, settings.attackMs, settings.releaseMs);
    gains = MixGains::fromParameters (settings.mix, settings.makeupDb);
    ramps.setTargets (model.thresholdDb, model.ratio, gains);
}

void OversampledPath::jumpToSettings() noexcept
{
    ramps.jumpToTargets();
}

const float* const* OversampledPath::oversampledKey (const KeySignal& key, int numSamples) noexcept
{
    // With no key, or on a path built without key channels, the detector hears the slice itself;
    // clearing the flag makes a returning key start from reset filters.
    if (!key.isPresent() || maxKeyChannels == 0)
    {
        keyWasHeard = false;
        return nullptr;
    }

    if (!keyWasHeard)
        keyOversampler.reset();
    keyWasHeard = true;

    const float* const sides[2] = {key.left(), key.right()};
    // Stereo is used only when both the key and the path have two channels; otherwise width - 1 is
    // 0, and both pointers name the left channel.
    const auto width = key.numChannels > 1 && maxKeyChannels > 1 ? 2 : 1;
    // The key is passed at its host-rate length, like the slice, so both come out the same number
    // of oversampled samples long.
    const auto up = keyOversampler.processSamplesUp (juce::dsp::AudioBlock<const float> (
        sides, static_cast<size_t> (width), static_cast<size_t> (numSamples)));
    keyChannels = {up.getChannelPointer (0), up.getChannelPointer (static_cast<size_t> (width - 1))};
    return keyChannels.data();
}

float OversampledPath::process (juce::dsp::AudioBlock<float> slice, RubyBlockEngine& blockEngine,
                                bool plainModel, juce::Random& noise, const KeySignal& key) noexcept
{
    // Only the first `channels` channels are oversampled and compressed; any further channels of
    // the slice still get the output gain at the end.
    auto block =
        slice.getSubsetChannelBlock (0, juce::jmin (slice.getNumChannels(), static_cast<size_t> (channels)));
    auto up = oversampler.processSamplesUp (block);

    // For a single channel the second pointer is null.
    float* samples[2] = {up.getChannelPointer (0),
                         up.getNumChannels() > 1 ? up.getChannelPointer (1) : nullptr};
    const auto numChannels = static_cast<int> (up.getNumChannels());
    const auto numSamples = static_cast<int> (up.getNumSamples());
    const auto* detector = oversampledKey (key, static_cast<int> (slice.getNumSamples()));
    // plainModel runs the model alone, without ramps; otherwise the block engine runs it and steps
    // the ramps.
    const auto reduction =
        plainModel
            ? model.process (samples, numChannels, numSamples, gains, noise, detector)
            : blockEngine.process (model, samples, numChannels, numSamples, gains, noise, &ramps, detector);

    // The block shares the slice's memory, so downsampling writes the result back into the slice.
    oversampler.processSamplesDown (block);
    // The output gain is applied at host rate, after downsampling, to every channel of the slice.
    slice.multiplyBy (kOutputGain);
    return reduction;
}
