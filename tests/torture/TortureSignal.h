// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// What the audio threads feed the plug-in: ordinary signals (tones, noise, silence, full-scale
// squares) in stretches of a few blocks, with hostile samples among them: NaN, infinities,
// denormals and +-1e30.
class TortureSignal
{
public:
    explicit TortureSignal (juce::int64 seed);

    void fill (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, double sampleRate);

    // A fixed input for comparing two instances: the same for every call with the same length.
    static void fillReference (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples,
                               double sampleRate);

    int hostileSamples() const noexcept { return hostileCount; }

private:
    enum class Kind
    {
        tone,
        square,
        noise,
        silence,
        denormals
    };

    void startStretch();
    float ordinarySample (int channel, double sampleRate);
    float hostileSample();

    juce::Random random;
    Kind kind = Kind::tone;
    int blocksLeft = 0;
    float level = 0.5f;
    double frequency = 440.0;
    double phase = 0.0;
    bool sprinkleHostile = false;
    int hostileCount = 0;
};
