// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

// The take that the JACK probe plays through the Standalone application, and the files in which it
// hands the checker what it played and what came back. Plain C++: the probe links libjack alone,
// the checker the plug-in's library.
namespace JackTake
{
inline constexpr int channels = 2;

// A 1 kHz sine at -6 dBFS: 24 dB above the threshold the test sets, so the compressor works hard.
// The right channel is the left one inverted, which leaves the stereo-linked detector seeing the
// same level on both while a swap or a loss of a channel shows in the comparison.
inline constexpr double frequencyHz = 1000.0;
inline constexpr double peakDbfs = -6.0;
inline constexpr double sineSeconds = 1.0;
// Silence after the sine, long enough to hear the processor's latency and its tail out.
inline constexpr double tailSeconds = 0.25;

inline constexpr const char* playedFileName = "played.f32";
inline constexpr const char* recordedFileName = "recorded.f32";

using Audio = std::vector<std::vector<float>>; // [channel][sample]

inline int sineSamples (double sampleRate)
{
    return static_cast<int> (std::lround (sineSeconds * sampleRate));
}

inline Audio played (double sampleRate)
{
    const auto sine = sineSamples (sampleRate);
    const auto length = sine + static_cast<int> (std::lround (tailSeconds * sampleRate));
    const auto peak = std::pow (10.0, peakDbfs / 20.0);
    const auto twoPi = 2.0 * std::acos (-1.0);

    Audio audio (channels, std::vector<float> (static_cast<size_t> (length), 0.0f));
    for (int i = 0; i < sine; ++i)
    {
        const auto left = static_cast<float> (peak * std::sin (twoPi * frequencyHz * i / sampleRate));
        audio[0][static_cast<size_t> (i)] = left;
        audio[1][static_cast<size_t> (i)] = -left;
    }
    return audio;
}

// Float32 in the machine's byte order, channel after channel: both programs run on the same machine.
inline bool write (const Audio& audio, const std::string& path)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    for (const auto& channel : audio)
        out.write (reinterpret_cast<const char*> (channel.data()),
                   static_cast<std::streamsize> (channel.size() * sizeof (float)));
    return static_cast<bool> (out);
}

// Empty when the file is missing or does not hold whole channels.
inline Audio read (const std::string& path)
{
    std::ifstream in (path, std::ios::binary | std::ios::ate);
    const auto bytes = static_cast<size_t> (std::max<std::streamoff> (in.tellg(), 0));
    const auto perChannel = bytes / sizeof (float) / channels;
    if (!in || perChannel == 0 || bytes != perChannel * sizeof (float) * channels)
        return {};

    in.seekg (0);
    Audio audio (channels, std::vector<float> (perChannel));
    for (auto& channel : audio)
        in.read (reinterpret_cast<char*> (channel.data()),
                 static_cast<std::streamsize> (perChannel * sizeof (float)));
    return in ? audio : Audio{};
}
} // namespace JackTake
