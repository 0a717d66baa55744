// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MetadataChunks.h"

namespace WavChunks
{
// Walks a WAV or RF64 file's chunks as JUCE's reader does, from the start of `input`. Only the
// format, data and ds64 chunks stay visible to the reader. Damage: a chunk other than the data
// that runs past the end of the file (JUCE's reader would allocate the cue, smpl and inst chunks at
// the length their header declares, gigabytes for a few bytes of a damaged file), and an iXML or
// axml chunk that is not UTF-8, as that XML must be. A data chunk cut short is left to the reader,
// which reports how much is missing.
ChunkInspection inspect (juce::InputStream& input);
} // namespace WavChunks
