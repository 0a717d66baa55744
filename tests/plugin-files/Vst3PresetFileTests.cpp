// SPDX-License-Identifier: GPL-3.0-or-later
#include "Vst3PresetFile.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
// The class ID of the plug-in's VST3 component, as JUCE's VST3 host reports it hashed
// (tests/hosts/RealHostTests.cpp) and as the VST3 SDK spells it in a preset file.
TEST (Vst3PresetFile, TheClassIdIsJucesComponentIdSpelledAsTheSdkSpellsIt)
{
    // The ID is a fixed sixteen-digit prefix followed by the two 32-bit values. Each value is
    // written as eight uppercase hex digits.
    EXPECT_EQ (Vst3PresetFile::componentClassId (0x56454b41 /* VEKA */, 0x56454b4f /* VEKO */),
               "ABCDEF019182FAEB56454B4156454B4F");
    // Shows zero padding for a small first value and the full range for the second.
    EXPECT_EQ (Vst3PresetFile::componentClassId (0x00000001, 0xffffffff), "ABCDEF019182FAEB00000001FFFFFFFF");
}

TEST (Vst3PresetFile, HeaderStatesAndChunkListAreWhereTheSdkReadsThem)
{
    const juce::String classId ("ABCDEF019182FAEB56454B4156454B4F");
    const juce::MemoryBlock state ("<PARAMETERS/>", 13);
    const auto file = Vst3PresetFile::write (classId, state);
    const auto* bytes = static_cast<const char*> (file.getData());

    // The header takes 48 bytes and the state 13. The chunk list adds an 8-byte header ("List" and
    // a count) and two 20-byte entries, each a 4-byte ID, an 8-byte offset and an 8-byte size. The
    // total is 109 bytes.
    ASSERT_EQ (file.getSize(), 48u + 13u + 8u + 2u * 20u);
    EXPECT_EQ (juce::String (bytes, 4), "VST3");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), 1u);
    EXPECT_EQ (juce::String (bytes + 8, 32), classId);
    // The header's last eight bytes, at offset 40, hold the list's offset as a little-endian
    // 64-bit value.
    const auto listOffset = static_cast<size_t> (juce::ByteOrder::littleEndianInt64 (bytes + 40));
    // The list follows the state directly: 48 + 13 = 61.
    EXPECT_EQ (listOffset, 48u + 13u);
    EXPECT_EQ (juce::String (bytes + 48, 13), "<PARAMETERS/>");

    EXPECT_EQ (juce::String (bytes + listOffset, 4), "List");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + listOffset + 4), 2u);
    struct Entry
    {
        const char* id;
        juce::uint64 offset, size;
    };
    // "Comp" covers the state. "Cont" is an empty chunk placed at offset 61, where the list
    // begins.
    const Entry expected[]{{"Comp", 48, 13}, {"Cont", 61, 0}};
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto* entry = bytes + listOffset + 8 + 20 * i;
        EXPECT_EQ (juce::String (entry, 4), expected[i].id);
        EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (entry + 4), expected[i].offset);
        EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (entry + 12), expected[i].size);
    }
}

TEST (Vst3PresetFile, AClassIdThatIsNotThirtyTwoHexDigitsIsRefused)
{
    // Refused IDs: an empty one, one of 31 digits, one in lowercase, and one with a non-hex last
    // digit.
    for (const auto* id : {"", "ABCDEF019182FAEB56454B4156454B4", "abcdef019182faeb56454b4156454b4f",
                           "ABCDEF019182FAEB56454B4156454B4G"})
        EXPECT_THROW (Vst3PresetFile::write (id, {}), std::invalid_argument) << id;
}
} // namespace
