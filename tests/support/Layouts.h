// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Bus layouts as hosts ask for them: one main bus each way. Header-only, for the programs that
// link the plug-in's library and for the hosts, which have a JUCE of their own.
namespace test_layouts
{
inline juce::AudioChannelSet channelSet (int channels)
{
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

inline juce::AudioProcessor::BusesLayout layout (int inputChannels, int outputChannels)
{
    juce::AudioProcessor::BusesLayout result;
    result.inputBuses.add (channelSet (inputChannels));
    result.outputBuses.add (channelSet (outputChannels));
    return result;
}

// Mono in and out, or stereo in and out.
inline juce::AudioProcessor::BusesLayout withChannels (int channels)
{
    return layout (channels, channels);
}
} // namespace test_layouts
