// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Six seconds of stereo drums and bass, made in code from a fixed seed, so that the renderer has
// something to compress on a machine without audio files. The same every time.
namespace DemoSignal
{
inline constexpr double sampleRate = 48000.0;

juce::AudioBuffer<float> generate();
} // namespace DemoSignal
