// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// A .vstpreset file, as the VST3 SDK's PresetFile::savePreset writes it: the header ('VST3', the
// format version 1, the component's class ID in 32 ASCII hex digits, the offset of the chunk
// list), the component's state ('Comp'), the controller's state ('Cont'), then the chunk list
// ('List', the number of chunks, and an ID, offset and size for each). Integers are little-endian.
namespace Vst3PresetFile
{
// The class ID JUCE's VST3 wrapper gives the plug-in's component: JUCE's two words for a component,
// then the manufacturer and plug-in codes, spelled as FUID::toString spells it on Linux.
juce::String componentClassId (juce::uint32 manufacturerCode, juce::uint32 pluginCode);

// JUCE's VST3 wrapper hands a component state without its private trailer whole to the processor's
// setStateInformation, and its controller keeps no state of its own: a host saving a preset of
// this plug-in writes an empty 'Cont' chunk, as this does.
juce::MemoryBlock write (const juce::String& classId, const juce::MemoryBlock& componentState);
} // namespace Vst3PresetFile
