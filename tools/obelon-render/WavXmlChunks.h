#pragma once

#include <juce_core/juce_core.h>

namespace WavXmlChunks
{
// JUCE's WAV reader parses a file's iXML and axml chunks as XML text, and its parser reads past
// the end of text that is not UTF-8. Returns the name of the first such chunk in `input`, a WAV
// or RF64 file read from its start, or an empty string when there is none (or it is no WAV file).
juce::String findChunkThatIsNotUtf8 (juce::InputStream& input);
} // namespace WavXmlChunks
