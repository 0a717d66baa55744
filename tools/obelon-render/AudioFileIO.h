// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OutputFormats.h"
#include "PendingFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace AudioFileIO
{
// "WAV, AIFF or FLAC", for messages and the help text.
juce::String readableFormats();

} // namespace AudioFileIO

class ShortReadCounter;

// A mono or stereo WAV, AIFF or FLAC file, recognised by its content, read with the checks that
// JUCE's readers leave out: they report success for samples they could not read and hand out
// silence in their place. The reader sees none of the file's metadata (see MetadataChunks.h).
class AudioInput
{
public:
    // What the file is read for: the signal to render, or the key its detector hears instead.
    enum class Role
    {
        input,
        key
    };

    // How far the file is checked before it is read: all of it, or only its header, for a caller
    // that wants to know its format and rate and will open it again, whole, to read it.
    enum class Checks
    {
        whole,
        headerOnly
    };

    // Throws ToolError (file) for a missing, unreadable or unsupported file, for anything but a
    // regular file, for any other channel count, for a file that is cut short, and for a FLAC file
    // whose frames or audio do not match their checksums (the last two only when checked whole). A
    // key's messages call it the key; one of more channels is a wrong choice of file rather than a
    // bad one: ToolError (usage).
    explicit AudioInput (const juce::File& file, Role role = Role::input, Checks checks = Checks::whole);

    juce::AudioFormatReader& getReader() const noexcept { return *reader; }

    // Fills channels 0.. of `destination` from its sample 0. Throws ToolError (file) when the
    // reader fails or the file delivers fewer bytes than the samples need.
    void read (juce::AudioBuffer<float>& destination, juce::int64 position, int numSamples);

private:
    juce::String cutShortMessage (juce::int64 missingSamples) const;
    void checkFlacAudio() const;
    juce::int64 countMissingSamplesAtEnd();

    juce::File file;
    juce::String name;                   // how messages name the file
    ShortReadCounter* counter = nullptr; // owned by reader
    std::unique_ptr<juce::AudioFormatReader> reader;
    bool countsBytes = false; // uncompressed formats: every byte asked for must be there
};

// The rendered file, written through a PendingFile in the format its name asks for.
class PendingAudioFile
{
public:
    // Throws ToolError (file) when the file cannot be made.
    PendingAudioFile (const juce::File& destination, double sampleRate, int numChannels, OutputFormat format);
    ~PendingAudioFile();

    // Throws ToolError (file) when the data cannot be written.
    void write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    // Completes the file and moves it over the destination. Throws ToolError (file).
    void commit();

    const OutputFormat& getFormat() const noexcept { return outputFormat; }
    const juce::File& getDestination() const noexcept { return file.getDestination(); }

private:
    void fail (const juce::String& what) const;

    PendingFile file;
    const OutputFormat outputFormat;
    std::unique_ptr<juce::FileOutputStream> stream;
    std::unique_ptr<juce::AudioFormatWriter> writer; // writes to `stream`, which it does not own
};
