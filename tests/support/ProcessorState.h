// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PluginProcessor.h"

// The processor's state and parameter values, as the tests read and write them.
namespace processor_state
{
inline juce::MemoryBlock save (NorrowAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void load (NorrowAudioProcessor& processor, const juce::String& document)
{
    processor.setStateInformation (document.toRawUTF8(), static_cast<int> (document.getNumBytesAsUTF8()));
}

inline float valueOf (NorrowAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}
} // namespace processor_state
