// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProcessorCreation.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace AaxRegistration
{
// How the client makes a processor; tests substitute one that watches the processor's life.
using ProcessorFactory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

// The plug-in's own factory as the client calls it: createPluginFilter, or the sidechain edition's.
inline std::unique_ptr<juce::AudioProcessor> createPluginProcessor()
{
#if OBELON_AAX_SIDECHAIN_EDITION
    return std::unique_ptr<juce::AudioProcessor> (createSidechainPluginFilter());
#else
    return std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
#endif
}
} // namespace AaxRegistration
