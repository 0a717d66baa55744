#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace HostLayouts
{
// One main bus each way, mono or stereo.
inline juce::AudioProcessor::BusesLayout withChannels (int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return layout;
}
} // namespace HostLayouts
