// SPDX-License-Identifier: GPL-3.0-or-later
#include "WavChunks.h"

#include "Utf8Text.h"

namespace
{
// A chunk's four-character name as readInt() returns it.
int chunkName (const char* name)
{
    return static_cast<int> (juce::ByteOrder::littleEndianInt (name));
}

// RF64 keeps the length of a data chunk above 4 GB in its ds64 chunk instead.
constexpr juce::int64 kLengthInDs64 = 0xffffffff;

// For messages: a damaged file's chunk names may hold any byte.
juce::String printableName (int type)
{
    juce::String name;
    for (int i = 0; i < 4; ++i)
    {
        const auto c = static_cast<char> ((static_cast<juce::uint32> (type) >> (8 * i)) & 0xff);
        name += c >= ' ' && c <= '~' ? c : '?';
    }
    return name.trimEnd();
}

bool isUtf8 (const juce::MemoryBlock& text)
{
    return Utf8Text::isWellFormed (static_cast<const char*> (text.getData()), text.getSize());
}

// What the audio needs; JUCE's reader reads everything else as metadata.
bool carriesAudio (int type)
{
    return type == chunkName ("fmt ") || type == chunkName ("data") || type == chunkName ("ds64");
}
} // namespace

ChunkInspection WavChunks::inspect (juce::InputStream& input)
{
    ChunkInspection found;
    const auto riff = input.readInt();
    if (riff != chunkName ("RIFF") && riff != chunkName ("RF64"))
        return found;
    input.readInt();
    if (input.readInt() != chunkName ("WAVE"))
        return found;
    found.recognised = true;

    // The same walk as JUCE's reader: each chunk's type and length, padded to an even length.
    juce::int64 dataLength = -1;
    while (!input.isExhausted())
    {
        const auto type = input.readInt();
        auto length = static_cast<juce::int64> (static_cast<juce::uint32> (input.readInt()));
        const auto start = input.getPosition();
        const auto name = printableName (type);

        if (type != chunkName ("data") && start + length > input.getTotalLength())
        {
            found.damage = "its " + name + " chunk runs " +
                           juce::File::descriptionOfSizeInBytes (start + length - input.getTotalLength()) +
                           " past the end of the file";
            return found;
        }

        // JUCE's reader stops at an unknown chunk that holds nothing, so an empty one stays as it is;
        // it carries no text either.
        if (!carriesAudio (type) && length > 0)
            found.hiddenIds.push_back (start - 8);

        if (type == chunkName ("ds64"))
        {
            input.readInt64(); // the RIFF size
            dataLength = input.readInt64();
        }
        else if (type == chunkName ("data") && length == kLengthInDs64 && dataLength >= 0)
            length = dataLength;
        else if (type == chunkName ("iXML") || type == chunkName ("axml"))
        {
            juce::MemoryBlock text;
            input.readIntoMemoryBlock (text, static_cast<ssize_t> (length));
            if (!isUtf8 (text))
            {
                found.damage = "its " + name + " chunk is not UTF-8 text";
                return found;
            }
        }

        if (!input.setPosition (start + length + (length & 1)))
            break;
    }
    return found;
}
