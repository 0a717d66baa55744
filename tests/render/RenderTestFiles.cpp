// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderTestFiles.h"

#include "JuceCompat.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace
{
// The block size the tool uses, as a host would.
constexpr int kToolBlockSize = 512;

// Both WAV kinds use the same WAV format and differ only in the bit depth bitsFor gives the
// writer.
std::unique_ptr<juce::AudioFormat> formatFor (AudioFileKind kind)
{
    switch (kind)
    {
        case AudioFileKind::wav16:
        case AudioFileKind::wavFloat:
            return std::make_unique<juce::WavAudioFormat>();
        case AudioFileKind::aiff24:
            return std::make_unique<juce::AiffAudioFormat>();
        case AudioFileKind::flac24:
            return std::make_unique<juce::FlacAudioFormat>();
    }
    return {};
}

// The bit depth handed to the writer: 16, 24 or 32, with 32 used for the float WAV kind.
int bitsFor (AudioFileKind kind)
{
    switch (kind)
    {
        case AudioFileKind::wav16:
            return 16;
        case AudioFileKind::wavFloat:
            return 32;
        case AudioFileKind::aiff24:
        case AudioFileKind::flac24:
            return 24;
    }
    return 0;
}

// CTest runs the tests in parallel processes. Choosing a name that does not exist yet and then
// creating it lets two of them choose the same folder, and one deletes the other's files; creating
// a random name with create_directory, which says whether the folder was new, cannot.
juce::File createScratchFolder()
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    juce::Random random;
    for (;;)
    {
        // A random 64-bit value in hex makes the candidate name.
        const auto candidate =
            temp.getChildFile ("obelon-render-test-" + juce::String::toHexString (random.nextInt64()));
        std::error_code error;
        // create_directory returns true only when it made the folder. If it returns false with no
        // error, the name was taken, and the loop tries another random one.
        if (std::filesystem::create_directory (candidate.getFullPathName().toStdString(), error))
            return candidate;
        if (error)
        {
            // On a real error the test is marked failed but gets back the uncreated path, so it
            // goes on and fails on its file checks and does not hang in this loop.
            ADD_FAILURE() << "cannot create a scratch folder in " << temp.getFullPathName() << ": "
                          << error.message();
            return candidate;
        }
    }
}
} // namespace

ScratchFolder::ScratchFolder()
    : folder (createScratchFolder())
{
}

ScratchFolder::~ScratchFolder()
{
    // Removes the folder and everything the tool wrote into it.
    folder.deleteRecursively();
}

juce::StringArray ScratchFolder::listing() const
{
    return listFolder (folder);
}

juce::StringArray listFolder (const juce::File& folder)
{
    juce::StringArray names;
    // Files and folders both count, the search is not recursive, and "*" matches every name.
    // sort(false) is a case-sensitive sort.
    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (child.getFileName());
    names.sort (false);
    return names;
}

void writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                     AudioFileKind kind)
{
    const auto format = formatFor (kind);
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    // ASSERT_* in a void function returns from it at once, so no writer is made for a stream that
    // failed to open.
    ASSERT_TRUE (stream->openedOk());

    // The writer takes ownership of the stream. It is destroyed when this function returns, which
    // completes the file.
    const auto writer = juce_compat::createWriterFor (*format, std::move (stream), sampleRate,
                                                      buffer.getNumChannels(), bitsFor (kind));
    ASSERT_NE (writer, nullptr);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}

AudioFileContents readAudioFile (const juce::File& file)
{
    // The formats the tool reads, by content as it does: test inputs may have no extension. FLAC
    // by hand, as registerBasicFormats() comes from the plug-in's code, which is built without it.
    juce::AudioFormatManager formats;
    // WAV is registered as the default format, and AIFF and FLAC are added beside it; the manager
    // picks whichever reader accepts the stream.
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);
    const std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (file.createInputStream()));

    AudioFileContents contents;
    // If no reader accepts the file, the test fails here and gets empty contents (no channels,
    // rate 0), so later checks fail instead of crashing.
    EXPECT_NE (reader, nullptr) << file.getFullPathName();
    if (reader == nullptr)
        return contents;

    contents.samples.setSize (static_cast<int> (reader->numChannels),
                              static_cast<int> (reader->lengthInSamples));
    // Reads every sample into the buffer, sized to the file's channel count and length.
    reader->read (&contents.samples, 0, contents.samples.getNumSamples(), 0, true, true);
    contents.sampleRate = reader->sampleRate;
    contents.bitsPerSample = reader->bitsPerSample;
    contents.isFloat = reader->usesFloatingPointData;
    contents.formatName = reader->getFormatName();
    return contents;
}

namespace
{
void appendChunk (const juce::File& file, const char* id, const std::string& body, bool bigEndian)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto put32 = [bigEndian] (juce::MemoryBlock& block, size_t at, juce::uint32 value)
    {
        // Writes the four bytes of `value` most significant first for AIFF, and least significant
        // first for WAV.
        for (size_t i = 0; i < 4; ++i)
            block[at + i] = static_cast<char> ((value >> (8 * (bigEndian ? 3 - i : i))) & 0xff);
    };

    // The new chunk starts at the old end of the file: a 4-byte id, a 4-byte size, then the body.
    const auto header = bytes.getSize();
    bytes.append (id, 4);
    // Grows the block by 4 bytes for the size field, which put32 then fills in.
    bytes.setSize (header + 8, true);
    put32 (bytes, header + 4, static_cast<juce::uint32> (body.size()));
    bytes.append (body.data(), body.size());
    // Chunks take an even number of bytes, so an odd body gets one zero byte of padding. The
    // chunk's size field still holds the unpadded length.
    if (body.size() % 2 != 0)
        bytes.setSize (bytes.getSize() + 1, true);
    // The outer header's size at offset 4 counts everything after its first 8 bytes. For example,
    // a 44-byte file plus a 3-byte body grows to 44 + 8 + 3 + 1 = 56 bytes, with size 48.
    put32 (bytes, 4, static_cast<juce::uint32> (bytes.getSize() - 8));
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}
} // namespace

void appendWavChunk (const juce::File& file, const char* id, const std::string& body)
{
    appendChunk (file, id, body, false);
}

void appendAiffChunk (const juce::File& file, const char* id, const std::string& body)
{
    appendChunk (file, id, body, true);
}

juce::AudioBuffer<float> makeProgramme (int channels, int numSamples, double sampleRate)
{
    // A 220 Hz sine at 0.7; the fixed seed 7 makes the noise the same on every call.
    auto buffer = testing_helpers::makeSine (channels, numSamples, 220.0, sampleRate, 0.7f);
    juce::Random random (7);
    // With i * 20 / rate, the level flips every rate / 20 samples (50 ms). At 48 kHz, samples 0 to
    // 2399 stay at full level and 2400 to 4799 drop to 0.03 (-30 dB); every sample gets noise
    // within ±0.01.
    for (int i = 0; i < numSamples; ++i)
    {
        // Alternating 50 ms stretches at full and at -30 dB, with a little noise on top.
        const auto loud = (i * 20 / static_cast<int> (sampleRate)) % 2 == 0;
        for (int channel = 0; channel < channels; ++channel)
            buffer.setSample (channel, i,
                              buffer.getSample (channel, i) * (loud ? 1.0f : 0.03f) +
                                  0.01f * (2.0f * random.nextFloat() - 1.0f));
    }
    return buffer;
}

juce::AudioBuffer<float> renderInProcess (const juce::AudioBuffer<float>& input, double sampleRate,
                                          const std::function<void (NorrowAudioProcessor&)>& configure)
{
    // A fresh processor per call, so no state from an earlier render carries over.
    auto processor = std::make_unique<NorrowAudioProcessor>();
    // One channel gets a mono layout; any other count gets stereo.
    const auto set =
        input.getNumChannels() == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    processor->setBusesLayout (testing_helpers::makeLayout (set, set));
    // configure runs before prepareToPlay, so a mode set there decides the latency that
    // prepareToPlay reports.
    configure (*processor);
    processor->prepareToPlay (sampleRate, kToolBlockSize);

    const auto latency = processor->getLatencySamples();
    // Zeros are appended to push the delayed tail out. With latency L, N input samples become N +
    // L, and processed samples L to L + N - 1 are kept. That gives N samples lined up with the
    // input.
    juce::AudioBuffer<float> padded (input.getNumChannels(), input.getNumSamples() + latency);
    padded.clear();
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        padded.copyFrom (channel, 0, input, channel, 0, input.getNumSamples());

    const auto processed = testing_helpers::processInBlocks (*processor, padded, kToolBlockSize);
    juce::AudioBuffer<float> aligned (input.getNumChannels(), input.getNumSamples());
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        aligned.copyFrom (channel, 0, processed, channel, latency, input.getNumSamples());
    return aligned;
}

// Builds and prepares a processor at 48 kHz in the tool's block size just to read its latency for
// the given mode.
int latencyForMode (int mode)
{
    NorrowAudioProcessor processor;
    processor.currentOsMode = mode;
    processor.prepareToPlay (48000.0, kToolBlockSize);
    return processor.getLatencySamples();
}
