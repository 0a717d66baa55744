// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EngineSettings.h"
#include "HalfBandOversampler.h"
#include "KeySignal.h"
#include "RubyBlockEngine.h"
#include "RubyCompressor.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// One quality mode's way through the compressor: its oversampler, and the model and control ramps
// that run at its rate. The engine builds one for every mode when it is prepared, so that a change
// of mode never allocates: it fades from one path to the other.
class OversampledPath
{
public:
    // Allocates: an oversampler of `numStages` 2x stages for slices of up to `maxSliceSamples`, and
    // one for a key of up to `numKeyChannels` (none when 0).
    OversampledPath (int numStages, int numChannels, int maxSliceSamples,
                     HalfBandOversampler::Implementation oversampling, int numKeyChannels = 0);

    int getLatencySamples() const noexcept { return latency; }
    int getNumChannels() const noexcept { return channels; }
    const RubyModel& getModel() const noexcept { return model; }

    // As a new instance prepared at `hostRate`: filters and detector silent, ramps at their targets.
    void restart (double hostRate) noexcept;

    // Takes over from the path of another mode: the same detector and settings, so the gain
    // reduction carries on, with silent filters, and ramps that glide on from where the other's are.
    void takeOverFrom (const OversampledPath& other) noexcept;

    // The filters and the detector still hold the audio from before a full bypass: run on, they
    // would play it out as a burst. They start from silence instead (and fade in); the noise carries
    // on. The ramps stood still too, at values that may be long gone: they start at the settings.
    void resumeAfterBypass() noexcept;

    // Once per block, before process().
    void setSettings (const EngineSettings& settings) noexcept;
    void jumpToSettings() noexcept;

    // Runs a slice of up to maxSliceSamples in place through the oversampled model and the output
    // stage. Returns the sum of the gain reduction in dB over the oversampled samples, of which
    // there are the slice's length times the factor. A present `key` (as long as the slice) is what
    // the detector hears, oversampled by filters of its own like the slice, so that it lines up
    // with it to the sample.
    float process (juce::dsp::AudioBlock<float> slice, RubyBlockEngine& blockEngine, bool plainModel,
                   juce::Random& noise, const KeySignal& key = {}) noexcept;

    int getFactor() const noexcept;

    // The latency of a mode's oversampler, without building one for the caller.
    static int latencyForStages (int numStages);

private:
    // The key's oversampled channels, the same pointer twice for a mono key; null without a key.
    const float* const* oversampledKey (const KeySignal& key, int numSamples) noexcept;

    HalfBandOversampler oversampler;
    HalfBandOversampler keyOversampler;
    std::array<const float*, 2> keyChannels{};
    int maxKeyChannels = 0;
    // Whether the last slice was keyed: a key that comes back starts from silent filters rather
    // than from where it stopped.
    bool keyWasHeard = false;
    RubyModel model;
    ModelRamps ramps;
    MixGains gains;
    int channels = 1;
    int latency = 0;
};
