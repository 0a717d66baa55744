// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// What JUCE's FLAC reader does not check: it hands out silence from where a file cut short stops,
// and never compares the audio with the MD5 checksum STREAMINFO keeps. libFLAC's own decoder
// decodes the whole file once, counting the samples and checking every frame's CRC and the MD5.
namespace FlacIntegrity
{
struct Result
{
    juce::int64 decodedSamples = 0;
    bool holdsMore = false;      // more samples than expected: the decoding stopped there
    juce::String damage;         // the first decoding error, with where it happened; empty when none
    bool checksumMatches = true; // the MD5 of the decoded audio against STREAMINFO's (no MD5: true)
    bool opened = false;
};

// `expectedSamples`: the length the header gives, which is what a reader renders.
Result check (const juce::File& file, juce::int64 expectedSamples);
} // namespace FlacIntegrity
