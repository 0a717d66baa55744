// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's reading of its input file on any bytes: a WAV, AIFF or FLAC file that is damaged
// or made up must give a clear error or a clean read, never a crash or a hang.
#include "AudioFileIO.h"
#include "FuzzSupport.h"
#include "OfflineRenderer.h"
#include "ToolError.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace
{
constexpr int kBlockSize = RenderSettings::defaultBlockSize;

// A FLAC header may declare up to 2^36 samples in a few bytes, which the renderer would read as
// it reads any long file. Reading that far proves nothing more and would stall the run.
constexpr juce::int64 kMaxSamplesRead = 1 << 20;

// The reader opens files by name only; one file, rewritten for every input, in the working
// directory under a fixed name: libFuzzer learns from the strings the code compares, and a name
// that changed from run to run (a random one, or the process ID) would make a fixed-seed run try
// other inputs. Two runs at once need working directories of their own.
const juce::File& inputFile()
{
    // Never destroyed: the exit handler that removes the file still needs its name.
    static const auto* const file =
        new juce::File (juce::File::getCurrentWorkingDirectory().getChildFile ("obelon-fuzz-input.audio"));
    return *file;
}

// Straight into the file: JUCE's replaceWithData goes through a temporary file with a random name.
bool writeInput (const std::uint8_t* data, std::size_t size)
{
    auto* file = std::fopen (inputFile().getFullPathName().toRawUTF8(), "wb");
    if (file == nullptr)
        return false;
    const auto written = std::fwrite (data, 1, size, file) == size;
    return std::fclose (file) == 0 && written;
}

void readAll (AudioInput& input)
{
    auto& reader = input.getReader();
    const auto length = std::min (reader.lengthInSamples, kMaxSamplesRead);
    juce::AudioBuffer<float> block (static_cast<int> (reader.numChannels), kBlockSize);

    for (juce::int64 position = 0; position < length; position += kBlockSize)
        input.read (block, position,
                    static_cast<int> (std::min<juce::int64> (kBlockSize, length - position)));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::startJuce();
    std::atexit ([] { inputFile().deleteFile(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz_support::require (writeInput (data, size),
                           [] { return "cannot write " + inputFile().getFullPathName(); });

    try
    {
        AudioInput input (inputFile());
        readAll (input);
    }
    catch (const ToolError& error)
    {
        // The tool stops with this message: it must say something.
        fuzz_support::require (juce::String (error.what()).isNotEmpty(), "an error without a message");
    }
    return 0;
}
