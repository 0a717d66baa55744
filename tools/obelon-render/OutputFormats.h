// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// The file formats the renderer writes, chosen by the output's name: WAV, AIFF and FLAC, which JUCE
// writes. Samples are 24-bit integers, or with --float 32-bit floats where the format holds them
// (WAV only; AIFF and FLAC hold integers).
struct OutputFormat
{
    std::unique_ptr<juce::AudioFormat> format;
    juce::String name; // "FLAC"
    int bitsPerSample = 0;
    bool floatSamples = false;

    // "24-bit FLAC", "32-bit float WAV"
    juce::String describe() const;

    // What to say when the output went above 0 dBFS and the file clipped it (so many samples, counted
    // on every channel); empty for float files.
    juce::String clippingNote (juce::int64 clippedSamples) const;
};

namespace OutputFormats
{
// The format `output`'s extension names, in any case; a name without one is a WAV file. Throws
// ToolError (usage) for an extension no format here writes, and for `floatSamples` with a format
// that holds integers only.
OutputFormat choose (const juce::File& output, bool floatSamples);
} // namespace OutputFormats
