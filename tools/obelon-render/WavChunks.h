#pragma once

#include <juce_core/juce_core.h>

namespace WavChunks
{
// What JUCE's WAV reader cannot be given safely: it parses the iXML and axml chunks as XML text,
// and its parser reads past the end of text that is not UTF-8; it allocates the cue, smpl and inst
// chunks at the length their header declares, gigabytes for a few bytes of a damaged file.
// Returns what is wrong with the first such chunk of `input` (a WAV or RF64 file, read from its
// start), or an empty string when nothing is (or it is no WAV file). A data chunk cut short is
// left to the reader, which reports how much is missing.
juce::String findDamagedChunk (juce::InputStream& input);
} // namespace WavChunks
