// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessMeter.h"

#include "ToolError.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kModes = EBUR128_MODE_I | EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK;

// BS.1770's offset between the mean square of the K-weighted signal and its loudness.
constexpr double kLoudnessOffset = -0.691;
// EBU Tech 3342: short-term values below the absolute gate, or more than the relative gate below
// the loudness of those that pass it, do not count; the range runs between these percentiles.
constexpr double kAbsoluteGateLufs = -70.0;
constexpr double kRelativeGateLu = -20.0;
constexpr double kLowPercentile = 0.10;
constexpr double kHighPercentile = 0.95;

float finiteOrSilence (float sample)
{
    return std::isfinite (sample) ? sample : 0.0f;
}

double energyOf (double lufs)
{
    return std::isfinite (lufs) ? std::pow (10.0, (lufs - kLoudnessOffset) / 10.0) : 0.0;
}

double loudnessOf (double energy)
{
    return energy > 0.0 ? kLoudnessOffset + 10.0 * std::log10 (energy)
                        : -std::numeric_limits<double>::infinity();
}

// libebur128 reads its range from a short-term value each second, which makes it 0.3 to 0.5 LU
// low on speech and drums and up to 2 LU off on slow changes; the standard takes one every 100 ms.
double loudnessRange (const std::vector<double>& shortTermEnergies)
{
    std::vector<double> passed;
    double sum = 0.0;
    for (const auto energy : shortTermEnergies)
        if (loudnessOf (energy) > kAbsoluteGateLufs)
        {
            passed.push_back (energy);
            sum += energy;
        }
    if (passed.empty())
        return 0.0;

    const auto relativeGate = loudnessOf (sum / static_cast<double> (passed.size())) + kRelativeGateLu;
    std::vector<double> values;
    for (const auto energy : passed)
        if (const auto lufs = loudnessOf (energy); lufs > relativeGate)
            values.push_back (lufs);
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    const auto at = [&values] (double percentile) {
        return values[static_cast<size_t> (
            std::lround (percentile * static_cast<double> (values.size() - 1)))];
    };
    return at (kHighPercentile) - at (kLowPercentile);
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
    // In pieces that end where a point falls (every 100 ms), so that each point is the loudness of
    // exactly the 3 s before it.
    while (numSamples > 0)
    {
        const auto piece = static_cast<int> (juce::jmin<juce::int64> (numSamples, framesToNextPoint));
        addFrames (buffer, startSample, piece);
        startSample += piece;
        numSamples -= piece;

        framesToNextPoint -= piece;
        if (framesToNextPoint == 0)
        {
            addPoint();
            framesToNextPoint = framesPerHistoryPoint;
        }
    }
}

// The short-term energy is the mean of the last thirty 100 ms energies: libebur128 sums only 100 ms
// for each point, where reading its short-term loudness would sum all 3 s.
void LoudnessMeter::addPoint()
{
    double lastTenthLufs = 0.0;
    ebur128_loudness_window (state->meter, 100, &lastTenthLufs);
    recentEnergies[static_cast<size_t> (pointsPassed % pointsPerShortTermWindow)] = energyOf (lastTenthLufs);
    if (++pointsPassed >= pointsPerShortTermWindow)
    {
        double sum = 0.0;
        for (const auto energy : recentEnergies)
            sum += energy;
        shortTermEnergies.push_back (sum / pointsPerShortTermWindow);
    }

    if (keepsHistory)
    {
        double shortTermLufs = 0.0;
        ebur128_loudness_shortterm (state->meter, &shortTermLufs);
        shortTerm.push_back (static_cast<float> (shortTermLufs));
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
    loudness.rangeLu = loudnessRange (shortTermEnergies);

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
