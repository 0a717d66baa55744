// SPDX-License-Identifier: GPL-3.0-or-later
#include "TortureSignal.h"

#include <cmath>
#include <limits>

namespace
{
// A stretch is drawn with 1 to 8 blocks, since startStretch adds 1 to nextInt (8).
constexpr int kMaxStretchBlocks = 8;
constexpr double kLowestFrequency = 20.0;
// At 44100 Hz the cap is 19845 Hz, applied in fill, so a tone stays below Nyquist.
constexpr double kHighestFrequencyShare = 0.45; // of the sample rate
constexpr float kDenormal = 1.0e-40f;
constexpr float kHuge = 1.0e30f;
// One hostile sample in this many, in the stretches that carry them.
constexpr int kHostileRarity = 97;
} // namespace

TortureSignal::TortureSignal (juce::int64 seed)
    : random (seed)
{
}

void TortureSignal::startStretch()
{
    // Relies on denormals being the last enumerator: nextInt (5) picks any of the five kinds with
    // equal chance.
    kind = static_cast<Kind> (random.nextInt (static_cast<int> (Kind::denormals) + 1));
    blocksLeft = 1 + random.nextInt (kMaxStretchBlocks);
    level = kind == Kind::square ? 1.0f : random.nextFloat();
    // The exponent is uniform in [0, 1), so frequencies spread evenly on a log scale from 20 Hz up
    // to below 20 kHz; 0.5 gives about 632 Hz.
    frequency = kLowestFrequency * std::pow (1000.0, random.nextDouble());
    // One stretch in three carries hostile samples.
    sprinkleHostile = random.nextInt (3) == 0;
}

float TortureSignal::hostileSample()
{
    ++hostileCount;
    // Each of the six cases has a chance of one in six; in the last case the sign of the denormal
    // is a coin toss.
    switch (random.nextInt (6))
    {
        case 0:
            return std::numeric_limits<float>::quiet_NaN();
        case 1:
            return std::numeric_limits<float>::infinity();
        case 2:
            return -std::numeric_limits<float>::infinity();
        case 3:
            return kHuge;
        case 4:
            return -kHuge;
        default:
            return random.nextBool() ? kDenormal : -kDenormal;
    }
}

// Adding the channel index to the phase shifts each channel by one radian, so the channels differ.
float TortureSignal::ordinarySample (int channel, double sampleRate)
{
    switch (kind)
    {
        case Kind::tone:
            return level * static_cast<float> (std::sin (phase + channel));
        case Kind::square:
            return std::sin (phase + channel) >= 0.0 ? level : -level;
        case Kind::noise:
            return level * (2.0f * random.nextFloat() - 1.0f);
        case Kind::denormals:
            return random.nextBool() ? kDenormal : -kDenormal;
        case Kind::silence:
            break;
    }
    juce::ignoreUnused (sampleRate);
    return 0.0f;
}

void TortureSignal::fill (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples,
                          double sampleRate)
{
    // blocksLeft starts at 0, so the first fill starts a stretch; a stretch drawn with n blocks
    // lasts n + 1 fills, the one that starts it and n more.
    if (blocksLeft-- <= 0)
        startStretch();

    // The phase advance per sample in radians; the phase carries over from block to block and
    // across stretches.
    const auto step = juce::MathConstants<double>::twoPi *
                      juce::jmin (frequency, kHighestFrequencyShare * sampleRate) / sampleRate;
    for (int i = 0; i < numSamples; ++i)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            // The draw is made for each channel of each sample, so in a hostile stretch about one
            // sample in 97 is replaced.
            const auto hostile = sprinkleHostile && random.nextInt (kHostileRarity) == 0;
            buffer.setSample (channel, i, hostile ? hostileSample() : ordinarySample (channel, sampleRate));
        }
        // Wrapping to [0, 2π) keeps the phase small, so its precision does not degrade over a long
        // run.
        phase = std::fmod (phase + step, juce::MathConstants<double>::twoPi);
    }
}

// Uses no random state, so two instances fed this buffer get the same input.
void TortureSignal::fillReference (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples,
                                   double sampleRate)
{
    // A swelling chord: loud enough to compress, varied enough to exercise the detector.
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = static_cast<double> (i) / sampleRate;
        // The amplitude ramps from 0.2 at the first sample towards 1.0 at the last; jmax keeps the
        // divisor at least 1.
        const auto swell = 0.2 + 0.8 * static_cast<double> (i) / juce::jmax (1, numSamples);
        // Channel c carries 110 + 55c Hz (110 Hz, then 165 Hz), plus a 1700 Hz tone at 0.2, so a
        // sample can reach about 1.2.
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.setSample (
                channel, i,
                static_cast<float> (
                    swell * std::sin (juce::MathConstants<double>::twoPi * (110.0 + 55.0 * channel) * t) +
                    0.2 * std::sin (juce::MathConstants<double>::twoPi * 1700.0 * t)));
    }
}
