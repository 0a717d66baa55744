// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MetadataChunks.h"

namespace AiffChunks
{
// Walks an AIFF or AIFF-C file's chunks as JUCE's reader does, from the start of `input`. Only the
// common, sound data and format version chunks stay visible to the reader.
ChunkInspection inspect (juce::InputStream& input);
} // namespace AiffChunks
