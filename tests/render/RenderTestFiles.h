// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <string>

// Every processor draws its own random noise, at most 1e-5 at the tube stage. With wet and makeup
// gains of at most 1 (as in these tests), two renders of the same input differ by at most
// 2 x 1e-5 x 1.68 (the +4.5 dB output stage).
inline constexpr float kRenderNoiseFloor = 3.5e-5f;

// One step of a 24-bit integer sample.
inline constexpr float kInteger24Step = 1.0f / 8388608.0f;

// A fresh folder per test, removed afterwards, so that "no file left behind" can be checked by
// listing it.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();

    const juce::File& getFolder() const noexcept { return folder; }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // Every name in the folder, hidden ones included, sorted.
    juce::StringArray listing() const;

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};

// Every name in `folder`, hidden ones included, sorted.
juce::StringArray listFolder (const juce::File& folder);

enum class AudioFileKind
{
    wav16,
    wavFloat,
    aiff24,
    flac24,
};

void writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                     AudioFileKind kind);

struct AudioFileContents
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    unsigned int bitsPerSample = 0;
    bool isFloat = false;
    juce::String formatName;
};

AudioFileContents readAudioFile (const juce::File& file);

// Appends a chunk after the audio, as a tagging tool does, padded to an even length, and corrects
// the size of the file's RIFF (WAV, little-endian) or FORM (AIFF, big-endian) header.
void appendWavChunk (const juce::File& file, const char* id, const std::string& body);
void appendAiffChunk (const juce::File& file, const char* id, const std::string& body);

// A test signal with loud and quiet stretches, so that the compressor both acts and lets go.
juce::AudioBuffer<float> makeProgramme (int channels, int numSamples, double sampleRate);

// What the tool must produce: the input through a fresh processor in 512-sample blocks, with the
// reported latency taken off the front and zeros fed after the input to push the tail out.
// `configure` sets the processor up (parameters, mode) before it is prepared.
juce::AudioBuffer<float> renderInProcess (const juce::AudioBuffer<float>& input, double sampleRate,
                                          const std::function<void (NorrowAudioProcessor&)>& configure);

// The processor's reported latency in a mode.
int latencyForMode (int mode);
