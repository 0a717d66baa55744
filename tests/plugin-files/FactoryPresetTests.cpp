// SPDX-License-Identifier: GPL-3.0-or-later
#include "FactoryPresets.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
juce::String textOf (const FactoryPresets::Preset& preset)
{
    return juce::String::fromUTF8 (preset.document.data(), static_cast<int> (preset.document.size()));
}

// Every file in presets/ is exactly what the processor writes after loading it: all eight
// parameters, the mode and the window scale, in the processor's own spelling. A preset saved by a
// host and loaded back is then byte for byte the file, and nothing in it is ignored or lost.
TEST (FactoryPresets, EachIsTheDocumentTheProcessorWritesForIt)
{
    ASSERT_FALSE (FactoryPresets::all().empty());
    for (const auto& preset : FactoryPresets::all())
    {
        SCOPED_TRACE (preset.name);
        const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        processor->setStateInformation (preset.document.data(), static_cast<int> (preset.document.size()));
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
        EXPECT_EQ (saved.toString(), textOf (preset));

        const auto xml = juce::parseXML (textOf (preset));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("uiScale"), "1.0") << "a preset must not resize the window";
        EXPECT_EQ (xml->getNumChildElements(), processor->getParameters().size());
    }
}

TEST (FactoryPresets, NamesAreUniqueAndFoundIgnoringCaseAndDashes)
{
    std::set<juce::String> names;
    for (const auto& preset : FactoryPresets::all())
    {
        EXPECT_FALSE (preset.name.empty());
        EXPECT_TRUE (names.insert (juce::String (preset.name).toLowerCase()).second) << preset.name;
        EXPECT_EQ (FactoryPresets::find (preset.name), &preset);
    }

    const auto* drumBus = FactoryPresets::find ("Drum Bus");
    ASSERT_NE (drumBus, nullptr);
    for (const auto* spelling : {"drum bus", "DRUM-BUS", "drum_bus"})
        EXPECT_EQ (FactoryPresets::find (spelling), drumBus) << spelling;
    for (const auto* spelling : {"", "Drum", "Drum Bus ", "drumbus"})
        EXPECT_EQ (FactoryPresets::find (spelling), nullptr) << "'" << spelling << "'";
}
} // namespace
