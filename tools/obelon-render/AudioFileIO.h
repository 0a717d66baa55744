#pragma once

#include "PendingFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace AudioFileIO
{
// "WAV, AIFF or FLAC", for messages and the help text.
juce::String readableFormats();

// Opens a mono or stereo WAV, AIFF or FLAC file, recognised by its content. Throws ToolError
// (file) for a missing, unreadable or unsupported file and for any other channel count.
std::unique_ptr<juce::AudioFormatReader> openInput (const juce::File& file);
} // namespace AudioFileIO

// The rendered WAV file, written through a PendingFile.
class PendingWavFile
{
public:
    // 24-bit integer samples, or 32-bit float ones. Throws ToolError (file).
    PendingWavFile (const juce::File& destination, double sampleRate, int numChannels, bool floatSamples);
    ~PendingWavFile();

    // Throws ToolError (file) when the data cannot be written.
    void write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    // Completes the file and moves it over the destination. Throws ToolError (file).
    void commit();

    juce::String describeFormat() const;
    const juce::File& getDestination() const noexcept { return file.getDestination(); }

private:
    void fail (const juce::String& what) const;

    PendingFile file;
    juce::FileOutputStream* stream = nullptr; // owned by writer
    std::unique_ptr<juce::AudioFormatWriter> writer;
    const bool writesFloat;
};
