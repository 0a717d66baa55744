// SPDX-License-Identifier: GPL-3.0-or-later
#include "AiffChunks.h"

namespace
{
// A chunk's four-character name as readInt() returns it.
int chunkName (const char* name)
{
    return static_cast<int> (juce::ByteOrder::littleEndianInt (name));
}

// What the audio needs; JUCE's reader reads everything else as metadata.
bool carriesAudio (int type)
{
    return type == chunkName ("COMM") || type == chunkName ("SSND") || type == chunkName ("FVER");
}
} // namespace

ChunkInspection AiffChunks::inspect (juce::InputStream& input)
{
    ChunkInspection found;
    if (input.readInt() != chunkName ("FORM"))
        return found;
    const auto end = input.getPosition() + static_cast<juce::uint32> (input.readIntBigEndian());
    const auto form = input.readInt();
    if (form != chunkName ("AIFF") && form != chunkName ("AIFC"))
        return found;
    found.recognised = true;

    // The same walk as JUCE's reader: each chunk's type and big-endian length, the next chunk at an
    // even position.
    while (input.getPosition() < end && !input.isExhausted())
    {
        const auto type = input.readInt();
        const auto length = static_cast<juce::uint32> (input.readIntBigEndian());
        const auto start = input.getPosition();
        if (!carriesAudio (type) && length > 0)
            found.hiddenIds.push_back (start - 8);

        const auto chunkEnd = start + length;
        if (!input.setPosition (chunkEnd + (chunkEnd & 1)))
            break;
    }
    return found;
}
