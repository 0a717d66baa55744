// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace AaxRegistration
{
// How the client makes a processor; tests substitute one that watches the processor's life.
using ProcessorFactory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

// The plug-in's own factory, createPluginFilter, as the client calls it.
inline std::unique_ptr<juce::AudioProcessor> createPluginProcessor()
{
    return std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
}
} // namespace AaxRegistration
