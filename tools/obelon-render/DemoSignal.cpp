// SPDX-License-Identifier: GPL-3.0-or-later
#include "DemoSignal.h"

#include <array>
#include <cmath>

namespace
{
constexpr double kTempoBpm = 120.0;
constexpr int kBars = 3;
constexpr int kBeatsPerBar = 4;
constexpr juce::int64 kSeed = 0x0be1007;

// Loud enough to drive the default threshold (-12 dB) well into compression.
constexpr float kPeakLevel = 0.5f;

constexpr double kTwoPi = juce::MathConstants<double>::twoPi;

// A1, and the bass line's eighth notes in semitones above it.
constexpr double kBassRootHz = 55.0;
constexpr std::array<int, 8> kBassLine{0, 0, 12, 0, 3, 0, 5, 7};

struct Stereo
{
    double left;
    double right;
};

// Adds `voice (t)` for t = 0 .. lengthSeconds (in seconds) at `startSample`, cut at the buffer's end.
template <typename Voice>
void addVoice (juce::AudioBuffer<float>& buffer, int startSample, double lengthSeconds, Voice&& voice)
{
    const auto length = static_cast<int> (lengthSeconds * DemoSignal::sampleRate);
    const auto end = juce::jmin (buffer.getNumSamples(), startSample + length);

    for (int i = startSample; i < end; ++i)
    {
        const auto value = voice (static_cast<double> (i - startSample) / DemoSignal::sampleRate);
        buffer.addSample (0, i, static_cast<float> (value.left));
        buffer.addSample (1, i, static_cast<float> (value.right));
    }
}

// A sine whose pitch falls from 150 to 50 Hz within a few tens of milliseconds.
void addKick (juce::AudioBuffer<float>& buffer, int start)
{
    double phase = 0.0;
    addVoice (buffer, start, 0.35,
              [&phase] (double t)
              {
                  phase += kTwoPi * (50.0 + 100.0 * std::exp (-t / 0.03)) / DemoSignal::sampleRate;
                  const auto value = 0.9 * std::sin (phase) * std::exp (-t / 0.12);
                  return Stereo{value, value};
              });
}

// A noise burst, different in each channel, over a short 185 Hz tone.
void addSnare (juce::AudioBuffer<float>& buffer, int start, juce::Random& random)
{
    addVoice (buffer, start, 0.2,
              [&random] (double t)
              {
                  const auto body = 0.3 * std::sin (kTwoPi * 185.0 * t) * std::exp (-t / 0.03);
                  const auto envelope = 0.45 * std::exp (-t / 0.05);
                  return Stereo{body + envelope * (2.0 * random.nextDouble() - 1.0),
                                body + envelope * (2.0 * random.nextDouble() - 1.0)};
              });
}

// Differentiated noise (bright), panned to one side.
void addHiHat (juce::AudioBuffer<float>& buffer, int start, juce::Random& random, bool leftSide)
{
    double previous = 0.0;
    addVoice (buffer, start, 0.05,
              [&random, &previous, leftSide] (double t)
              {
                  const auto noise = 2.0 * random.nextDouble() - 1.0;
                  const auto value = 0.18 * (noise - previous) * std::exp (-t / 0.012);
                  previous = noise;
                  return leftSide ? Stereo{value, 0.6 * value} : Stereo{0.6 * value, value};
              });
}

// A saw-like tone from its first six harmonics, with a quick attack and a decay.
void addBassNote (juce::AudioBuffer<float>& buffer, int start, double lengthSeconds, int semitones)
{
    const auto frequency = kBassRootHz * std::pow (2.0, semitones / 12.0);
    addVoice (buffer, start, lengthSeconds,
              [frequency] (double t)
              {
                  double value = 0.0;
                  for (int harmonic = 1; harmonic <= 6; ++harmonic)
                      value += std::sin (kTwoPi * frequency * harmonic * t) / harmonic;
                  value *= 0.8 * juce::jmin (1.0, t / 0.005) * std::exp (-t / 0.6);
                  return Stereo{value, value};
              });
}
} // namespace

juce::AudioBuffer<float> DemoSignal::generate()
{
    const auto beat = static_cast<int> (sampleRate * 60.0 / kTempoBpm);
    const auto eighth = beat / 2;
    const auto beats = kBars * kBeatsPerBar;

    juce::AudioBuffer<float> buffer (2, beats * beat);
    buffer.clear();
    juce::Random random (kSeed);

    for (int i = 0; i < beats; ++i)
    {
        addKick (buffer, i * beat);
        if (i % 2 == 1)
            addSnare (buffer, i * beat, random);
    }

    for (int i = 0; i < 2 * beats; ++i)
    {
        addHiHat (buffer, i * eighth, random, i % 2 == 0);
        addBassNote (buffer, i * eighth, 0.24, kBassLine[static_cast<size_t> (i) % kBassLine.size()]);
    }

    buffer.applyGain (kPeakLevel / buffer.getMagnitude (0, buffer.getNumSamples()));
    return buffer;
}
