// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzzers' seed corpus: real state documents, small audio files from JUCE's own
// writers, and parameter texts. The output is committed under tests/fuzz/corpus; run this again
// only when the documents or the formats change:
//     obelon-fuzz-corpus tests/fuzz/corpus
#include "FuzzSupport.h"
#include "JuceCompat.h"
#include "LenientStateDocuments.h"
#include "OversamplingModes.h"
#include "PluginProcessor.h"

#include <cmath>
#include <iostream>

namespace
{
// The size menu's scales and the three modes, by the names the files carry.
constexpr double kScales[] = {1.0, 1.25, 1.5, 1.75, 2.0};
// A mode's value paired with the label it carries in file names.
struct Mode
{
    int value;
    const char* name;
};
// Three modes at each of the five scales give 15 state files, plus the one from a new instance.
constexpr Mode kModes[] = {{OversamplingModes::normal, "normal"},
                           {OversamplingModes::hd, "hd"},
                           {OversamplingModes::hyper, "hyper"}};

// Short files: the fuzzer mutates every byte, and a header is what matters most.
constexpr int kAudioSamples = 48;
// The sample rate written into every audio seed.
constexpr double kAudioSampleRate = 44100.0;

// Seeds for the parameter text fuzzer: plain numbers, units and percent signs with and without a
// space, switch words in either case, values beyond float range, non-numbers, the empty text, a
// leading space and a hexadecimal float.
const char* const kParameterTexts[] = {"-12.0", "2.10", "175",   "100%", "75 %", "0.5", "On",  "off",
                                       "true",  "1e40", "-1e40", "nan",  "-inf", "",    " 3x", "0x1p3"};

void write (const juce::File& file, const void* data, std::size_t size)
{
    // replaceWithData deletes the file when there is nothing to write; the empty input is a seed too.
    const auto written = size > 0 ? file.replaceWithData (data, size) : file.deleteFile() && file.create();
    // Any failure throws; main reports it and exits with 1.
    if (!written)
        throw std::runtime_error (("cannot write " + file.getFullPathName()).toStdString());
}

// The bytes a host would store, which are also what the state fuzzer feeds to setStateInformation.
void writeStateDocument (const juce::File& file, NorrowAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    write (file, block.getData(), block.getSize());
}

// Writes "new-instance.xml" from a default processor, then one file per scale and mode, such as
// "scale-1.25-hd.xml", then the lenient documents.
void writeStateCorpus (const juce::File& folder)
{
    {
        NorrowAudioProcessor fresh;
        writeStateDocument (folder.getChildFile ("new-instance.xml"), fresh);
    }

    for (const auto scale : kScales)
        for (const auto& mode : kModes)
        {
            // A new processor for each file, so the file differs from the defaults only in scale
            // and mode.
            NorrowAudioProcessor processor;
            processor.uiScale = scale;
            processor.currentOsMode = mode.value;
            writeStateDocument (
                folder.getChildFile ("scale-" + juce::String (scale) + "-" + mode.name + ".xml"), processor);
        }

    // strlen writes the document without its terminating null.
    for (const auto& c : lenient_state_documents::cases)
        write (folder.getChildFile (juce::String ("lenient-") + c.name + ".xml"), c.document,
               std::strlen (c.document));
}

// Channel ch is a sine of amplitude 0.5 that advances 0.3 × (ch + 1) radians per sample, so the
// channels of a stereo file differ: sample 1 is 0.5 sin 0.3 on the left and 0.5 sin 0.6 on the
// right.
juce::AudioBuffer<float> testSignal (int channels)
{
    juce::AudioBuffer<float> signal (channels, kAudioSamples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < kAudioSamples; ++i)
            signal.setSample (ch, i, 0.5f * std::sin (0.3f * static_cast<float> (i * (ch + 1))));
    return signal;
}

void writeAudioFile (juce::AudioFormat& format, const juce::File& file, int channels, int bits)
{
    // JUCE's FileOutputStream appends to an existing file, so an old seed must be removed first or
    // the new one would follow it.
    file.deleteFile();
    auto writer = juce_compat::createWriterFor (format, std::make_unique<juce::FileOutputStream> (file),
                                                kAudioSampleRate, channels, bits);
    const auto signal = testSignal (channels);
    // A null writer means the format does not accept this rate, channel count and bit depth; that
    // stops the whole run instead of skipping the seed.
    if (writer == nullptr || !writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples()))
        throw std::runtime_error (("cannot write " + file.getFullPathName()).toStdString());
}

void writeAudioCorpus (const juce::File& folder)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    struct File
    {
        juce::AudioFormat& format;
        const char* name;
        int channels;
        int bits;
    };
    // Seven seeds, 16 and 24 bits in each format and 32-bit float in WAV, in mono and stereo.
    const File files[] = {
        {wav, "mono-16.wav", 1, 16},     {wav, "stereo-24.wav", 2, 24},   {wav, "stereo-float.wav", 2, 32},
        {aiff, "mono-16.aiff", 1, 16},   {aiff, "stereo-24.aiff", 2, 24}, {flac, "mono-16.flac", 1, 16},
        {flac, "stereo-24.flac", 2, 24},
    };
    for (const auto& f : files)
        writeAudioFile (f.format, folder.getChildFile (f.name), f.channels, f.bits);
}

// Files are named by position, text-0 to text-15.
void writeTextCorpus (const juce::File& folder)
{
    int index = 0;
    for (const auto* text : kParameterTexts)
        write (folder.getChildFile ("text-" + juce::String (index++)), text, std::strlen (text));
}
} // namespace

// Exit codes: 2 for wrong usage, 1 if any seed cannot be written, 0 otherwise.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: obelon-fuzz-corpus CORPUS-FOLDER\n";
        return 2;
    }

    fuzz_support::startJuce();
    // A relative argument is resolved against the working directory; getChildFile takes an
    // absolute one as it is.
    const auto corpus = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // Each fuzzer's seeds go into a folder named after that fuzz target.
    const std::pair<const char*, void (*) (const juce::File&)> targets[] = {
        {"ObelonStateFuzzer", writeStateCorpus},
        {"ObelonParameterTextFuzzer", writeTextCorpus},
        {"ObelonAudioFileFuzzer", writeAudioCorpus},
    };

    try
    {
        for (const auto& [name, writeCorpus] : targets)
        {
            const auto folder = corpus.getChildFile (name);
            // createDirectory also succeeds when the folder exists, so a second run writes over an
            // existing corpus.
            if (!folder.createDirectory())
                throw std::runtime_error ("cannot make " + folder.getFullPathName().toStdString());
            writeCorpus (folder);
        }
    }
    catch (const std::exception& error)
    {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
