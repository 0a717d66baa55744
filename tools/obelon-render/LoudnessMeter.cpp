// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessMeter.h"

#include "ToolError.h"

#include <ebur128.h>

#include <cmath>

namespace
{
constexpr int kModes = EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK;

float finiteOrSilence (float sample)
{
    return std::isfinite (sample) ? sample : 0.0f;
}
} // namespace

struct LoudnessMeter::State
{
    explicit State (ebur128_state* created)
        : meter (created)
    {
    }

    ~State()
    {
        if (meter != nullptr)
            ebur128_destroy (&meter);
    }

    ebur128_state* meter;

    JUCE_DECLARE_NON_COPYABLE (State)
};

LoudnessMeter::LoudnessMeter (int numChannels, double sampleRate, bool keepShortTermHistory)
    : state (std::make_unique<State> (ebur128_init (static_cast<unsigned int> (numChannels),
                                                    static_cast<unsigned long> (sampleRate), kModes)))
    , channels (numChannels)
    , keepsHistory (keepShortTermHistory)
    , framesPerHistoryPoint (
          juce::jmax<juce::int64> (1, juce::roundToInt (sampleRate * historyIntervalSeconds)))
    , framesToNextPoint (framesPerHistoryPoint)
{
    if (state->meter == nullptr)
        throw ToolError::file ("cannot measure the loudness of " + juce::String (numChannels) +
                               " channels at " + juce::String (sampleRate) + " Hz");
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::add (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    // In pieces that end where a point of the history falls, so that each point is the loudness of
    // exactly the 3 s before it.
    while (numSamples > 0)
    {
        const auto piece = keepsHistory
                               ? static_cast<int> (juce::jmin<juce::int64> (numSamples, framesToNextPoint))
                               : numSamples;
        addFrames (buffer, startSample, piece);
        startSample += piece;
        numSamples -= piece;

        if (!keepsHistory)
            continue;
        framesToNextPoint -= piece;
        if (framesToNextPoint == 0)
        {
            double shortTermLufs = 0.0;
            ebur128_loudness_shortterm (state->meter, &shortTermLufs);
            shortTerm.push_back (static_cast<float> (shortTermLufs));
            framesToNextPoint = framesPerHistoryPoint;
        }
    }
}

void LoudnessMeter::addFrames (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    interleaved.resize (static_cast<size_t> (numSamples * channels));
    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel, startSample);
        for (int i = 0; i < numSamples; ++i)
            interleaved[static_cast<size_t> (i * channels + channel)] = finiteOrSilence (samples[i]);
    }
    ebur128_add_frames_float (state->meter, interleaved.data(), static_cast<size_t> (numSamples));
}

Loudness LoudnessMeter::getLoudness() const
{
    Loudness loudness;
    ebur128_loudness_global (state->meter, &loudness.integratedLufs);
    ebur128_loudness_range (state->meter, &loudness.rangeLu);

    double peak = 0.0;
    for (int channel = 0; channel < channels; ++channel)
    {
        double channelPeak = 0.0;
        ebur128_true_peak (state->meter, static_cast<unsigned int> (channel), &channelPeak);
        peak = juce::jmax (peak, channelPeak);
    }
    loudness.truePeakDbtp = peak > 0.0 ? 20.0 * std::log10 (peak) : -std::numeric_limits<double>::infinity();
    return loudness;
}
