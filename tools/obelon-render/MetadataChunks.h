// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// JUCE's WAV and AIFF readers read every metadata chunk they know (bext, LIST, cue labels,
// markers, comments, iXML, ...) into text as they open a file: through a UTF-8 decoder that reads
// past the end of text that is not UTF-8, and, for iXML and axml, an XML parser that expands
// entities without a limit. The renderer uses no metadata, so it hides every chunk the audio does
// not need from the reader: the chunk's ID reads as "JUNK", which the readers skip. What a walk
// over a file's chunks finds:
struct ChunkInspection
{
    bool recognised = false;            // the file is of the walk's format
    juce::String damage;                // what is wrong with the file, or empty
    std::vector<juce::int64> hiddenIds; // where the ID of each chunk to hide starts, in order
};
