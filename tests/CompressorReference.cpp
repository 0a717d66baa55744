// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompressorReference.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns a time constant into a one-pole smoothing coefficient, 1 - exp(-1 / (rate * seconds)),
// with times below 1 ms raised to 1 ms; at 48000 Hz and 175 ms this gives 1 - exp(-1/8400), about
// 0.000119.
double onePole (double sampleRate, double milliseconds)
{
    const auto seconds = std::max (milliseconds, 1.0) * 0.001;
    return 1.0 - std::exp (-1.0 / (sampleRate * seconds));
}
} // namespace

CompressorReference::CompressorReference (const ReferenceSettings& s)
    : settings (s)
    , attack (onePole (s.sampleRate, s.attackMs))
    , release (onePole (s.sampleRate, s.releaseMs))
{
}

double CompressorReference::staticCurve (double overDb, double ratio)
{
    const auto r = std::max (ratio, 1.0);
    double reduction = 0.0;
    // Soft knee 6 dB wide around the threshold: the quadratic branch meets the linear one at
    // overDb = 3, since (1 - 1/r) * 36 / 12 equals 3 * (1 - 1/r); with r = 2 and overDb = 0 the
    // reduction is 0.5 * 9 / 12 = 0.375 dB.
    if (overDb >= 3.0)
        reduction = overDb * (1.0 - 1.0 / r);
    else if (overDb > -3.0)
        reduction = (1.0 - 1.0 / r) * (overDb + 3.0) * (overDb + 3.0) / 12.0;
    return std::min (std::max (reduction, 0.0), 60.0);
}

std::vector<double> CompressorReference::process (std::vector<std::vector<double>>& channels,
                                                  juce::Random& random)
{
    const auto numSamples = channels[0].size();
    const auto stereo = channels.size() > 1;
    // A makeup setting at or below -100 dB mutes the output entirely.
    const auto makeup = settings.makeupDb > -100.0 ? std::pow (10.0, settings.makeupDb / 20.0) : 0.0;
    std::vector<double> reductions (numSamples);

    for (size_t i = 0; i < numSamples; ++i)
    {
        const double in[2] = {channels[0][i], stereo ? channels[1][i] : channels[0][i]};
        const auto peak = std::max (std::fabs (in[0]), std::fabs (in[1]));
        // Combines this peak with the previous one; a steady peak p gives 0.7071 * sqrt(2) * p,
        // which is about p.
        const auto level = 0.7071 * std::sqrt (peak * peak + lastPeak * lastPeak);
        lastPeak = peak;

        // Attack runs at half its coefficient, and release gets faster as the envelope grows.
        const auto coefficient = level > envelope ? 0.5 * attack : release * (1.0 + 0.3 * envelope);
        envelope += coefficient * (level - envelope);

        // The small offset keeps the logarithm finite on silence, and the result is floored at
        // -100 dB.
        const auto levelDb = std::max (20.0 * std::log10 (envelope + 1.0e-6), -100.0);
        const auto reduction = staticCurve (levelDb - settings.thresholdDb, settings.ratio);
        reductions[i] = reduction;
        const auto gain = std::pow (10.0, -reduction / 20.0);

        // Both noise states advance on every sample, even in mono, so each sample always draws two
        // random values.
        for (auto& state : noise)
            state = 0.98 * state + 0.02 * (2.0 * static_cast<double> (random.nextFloat()) - 1.0);

        for (size_t channel = 0; channel < (stereo ? 2u : 1u); ++channel)
        {
            const auto x = in[channel];
            const auto t = std::tanh (1.02 * gain * x);
            const auto v = t - 0.00002 * t * t * t;
            const auto harmonics = 0.8 * std::tanh (2.0 * v) + 0.2 * std::tanh (3.0 * v) - v;
            const auto w = v + 0.0001 * harmonics + 0.00001 * noise[channel];
            const auto y = w - 0.0008 * w * w * w;
            // Makeup gain scales both the processed signal and the dry part of the mix.
            channels[channel][i] = makeup * (settings.mix * y + (1.0 - settings.mix) * x);
        }
    }

    return reductions;
}
