// SPDX-License-Identifier: GPL-3.0-or-later
#include "Vst3PresetFile.h"

#include <stdexcept>

namespace Vst3PresetFile
{
namespace
{
constexpr int kFormatVersion = 1;
// The class ID is written as 32 ASCII characters, with no terminator.
constexpr int kClassIdLength = 32;
// 'VST3', the version, the class ID and the chunk list's offset.
constexpr juce::int64 kHeaderSize = 4 + 4 + kClassIdLength + 8;

// One entry of the chunk list; the offset counts from the start of the file.
struct Chunk
{
    const char* id;
    juce::int64 offset;
    juce::int64 size;
};
} // namespace

juce::String componentClassId (juce::uint32 manufacturerCode, juce::uint32 pluginCode)
{
    juce::String id;
    // Each of the four words is spelled as 8 upper-case hex digits padded with zeros, so 1 gives
    // "00000001" and the ID is always 32 digits long.
    for (const juce::uint32 word : {0xabcdef01u, 0x9182faebu, manufacturerCode, pluginCode})
        id << juce::String::toHexString (static_cast<juce::int64> (word)).paddedLeft ('0', 8).toUpperCase();
    return id;
}

juce::MemoryBlock write (const juce::String& classId, const juce::MemoryBlock& componentState)
{
    // Only upper-case digits pass, which is what componentClassId produces; a lower-case ID is
    // rejected.
    if (classId.length() != kClassIdLength || !classId.containsOnly ("0123456789ABCDEF"))
        throw std::invalid_argument ("a class ID is 32 hexadecimal digits, not '" + classId.toStdString() +
                                     "'");

    juce::MemoryOutputStream out;
    const auto stateSize = static_cast<juce::int64> (componentState.getSize());
    // 'Cont' holds no bytes, so its offset equals the list's: with a 1000-byte state, 'Comp' sits
    // at 48 and 'Cont' and the list at 1048.
    const Chunk chunks[]{{"Comp", kHeaderSize, stateSize}, {"Cont", kHeaderSize + stateSize, 0}};

    out.write ("VST3", 4);
    out.writeInt (kFormatVersion);
    out.write (classId.toRawUTF8(), kClassIdLength);
    out.writeInt64 (kHeaderSize + stateSize); // the chunk list follows the states
    out.write (componentState.getData(), componentState.getSize());

    out.write ("List", 4);
    // Each entry is 20 bytes: the ID, then the offset and size as 64-bit integers. Two entries
    // bring the example to 1096 bytes.
    out.writeInt (static_cast<int> (std::size (chunks)));
    for (const auto& chunk : chunks)
    {
        out.write (chunk.id, 4);
        out.writeInt64 (chunk.offset);
        out.writeInt64 (chunk.size);
    }
    return out.getMemoryBlock();
}
} // namespace Vst3PresetFile
