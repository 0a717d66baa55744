// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// What a hosted plug-in and the processor itself both render, so that their outputs can be
// compared sample by sample. Shared by the host tests and the reference renderer, which link
// different copies of JUCE and so exchange only plain files.
namespace HostRender
{
inline constexpr double sampleRate = 48000.0;
inline constexpr int blockSize = 512;
inline constexpr int numBlocks = 24;
inline constexpr int numSamples = numBlocks * blockSize;

// -100 dBFS. Each instance seeds its own noise generator, and the noise floors differ only below it.
inline constexpr float differenceBound = 1.0e-5f;

struct Case
{
    const char* name;
    int channels;
    int osMode;
};

inline constexpr Case cases[]{
    {"stereo-normal", 2, -1}, {"stereo-hd", 2, 0}, {"stereo-hyper", 2, 1},
    {"mono-normal", 1, -1},   {"mono-hd", 1, 0},   {"mono-hyper", 1, 1},
};

inline const Case* findCase (const juce::String& name)
{
    for (const auto& c : cases)
        if (name == c.name)
            return &c;
    return nullptr;
}

// The processor's own state document: settings that compress hard, and the case's mode. The
// hosted plug-in receives it inside its format's state container.
inline juce::String stateDocument (int osMode)
{
    const std::pair<const char*, double> settings[]{{"threshold", -30.0}, {"ratio", 6.0},   {"attack", 3.0},
                                                    {"release", 80.0},    {"makeup", -3.0}, {"mix", 0.8},
                                                    {"normalMode", 1.0},  {"bypass", 0.0}};
    juce::XmlElement root ("PARAMETERS");
    root.setAttribute ("currentOsMode", osMode);
    root.setAttribute ("uiScale", 1.0);
    for (const auto& [id, value] : settings)
    {
        auto* parameter = root.createNewChildElement ("PARAM");
        parameter->setAttribute ("id", id);
        parameter->setAttribute ("value", value);
    }
    return root.toString();
}

// Two tones under seeded noise, with a swell in the middle that drives the compressor hard and
// lets it release again.
inline juce::AudioBuffer<float> inputSignal (int channels)
{
    constexpr juce::int64 kSeed = 0x0be10;
    juce::Random random (kSeed);
    juce::AudioBuffer<float> buffer (channels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = static_cast<double> (i) / sampleRate;
        const auto swell =
            0.1 + 0.8 * std::pow (std::sin (juce::MathConstants<double>::pi * i / numSamples), 4.0);
        for (int channel = 0; channel < channels; ++channel)
        {
            const auto tones = std::sin (juce::MathConstants<double>::twoPi * (220.0 + 110.0 * channel) * t) +
                               0.5 * std::sin (juce::MathConstants<double>::twoPi * 3150.0 * t);
            const auto noise = 0.05 * (2.0 * random.nextDouble() - 1.0);
            buffer.setSample (channel, i, static_cast<float> (swell * (0.6 * tones + noise)));
        }
    }
    return buffer;
}

// Plain little-endian float32, channel after channel.
inline bool writeRaw (const juce::AudioBuffer<float>& buffer, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (!out.openedOk())
        return false;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            out.writeFloat (buffer.getSample (channel, i));
    return out.getStatus().wasOk();
}

inline juce::AudioBuffer<float> readRaw (const juce::File& file, int channels)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    buffer.clear();
    juce::FileInputStream in (file);
    for (int channel = 0; channel < channels && in.openedOk(); ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, in.readFloat());
    return buffer;
}
} // namespace HostRender
