// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kLength = 48000;

// Where STREAMINFO keeps the MD5 of the audio: after "fLaC", the metadata block's header and 18
// bytes of the block.
constexpr size_t kMd5Offset = 4 + 4 + 18;

class FlacIntegrity : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeAudioFile (scratch.file ("in.flac"), makeProgramme (2, kLength, kRate), kRate,
                        AudioFileKind::flac24);
        scratch.file ("out.wav").replaceWithText ("an earlier render");
    }

    void flipByte (size_t offset) const
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (scratch.file ("in.flac").loadFileAsData (bytes));
        ASSERT_LT (offset, bytes.getSize());
        bytes[offset] = static_cast<char> (bytes[offset] ^ 0x5a);
        ASSERT_TRUE (scratch.file ("in.flac").replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // The run fails as for a damaged WAV file: a file problem, said on standard error, and the
    // earlier output left alone.
    ToolRun renderExpectingFailure() const
    {
        const auto run = runTool ({"in.flac", "-o", "out.wav"}, scratch.getFolder());
        EXPECT_EQ (run.exitCode, ExitCodes::fileProblem) << run.errors;
        EXPECT_TRUE (run.output.isEmpty()) << run.output;
        EXPECT_EQ (scratch.file ("out.wav").loadFileAsString(), "an earlier render");
        EXPECT_EQ (scratch.listing(), juce::StringArray ("in.flac", "out.wav"));
        return run;
    }

    juce::String cannotRead() const
    {
        return "cannot read '" + scratch.file ("in.flac").getFullPathName() + "': ";
    }

    ScratchFolder scratch;
};

// STREAMINFO holds the total sample count: a file cut short says how much of it is missing, in
// whole frames the decoder could not read.
TEST_F (FlacIntegrity, CutShortSaysHowMuchIsMissing)
{
    const auto file = scratch.file ("in.flac");
    ASSERT_EQ (truncate (file.getFullPathName().toRawUTF8(), file.getSize() / 4), 0);

    const auto run = renderExpectingFailure();
    const auto prefix = cannotRead() + "the file is cut short: ";
    ASSERT_TRUE (run.errors.contains (prefix)) << run.errors;
    const auto missing = run.errors.fromFirstOccurrenceOf (prefix, false, false).getIntValue();
    EXPECT_TRUE (run.errors.contains (juce::String (missing) + " of its " + juce::String (kLength) +
                                      " samples (" + juce::String (missing / kRate, 2) +
                                      " s of 1.00 s) are missing"))
        << run.errors;
    // Three quarters of the bytes are gone, and the frame they cut into.
    EXPECT_GE (missing, kLength * 3 / 4);
    EXPECT_LT (missing, kLength * 9 / 10);
}

// A file whose header says it holds half the samples it does: JUCE's reader would render the first
// half and stop there.
TEST_F (FlacIntegrity, MoreAudioThanTheHeaderSaysIsRefused)
{
    // STREAMINFO's sample rate (20 bits), channels (3), bits per sample (5) and total samples (36),
    // big-endian, after "fLaC", the block's header and 10 bytes of block sizes.
    constexpr size_t packedOffset = 4 + 4 + 10;
    constexpr juce::uint64 totalMask = (juce::uint64 (1) << 36) - 1;
    juce::MemoryBlock bytes;
    ASSERT_TRUE (scratch.file ("in.flac").loadFileAsData (bytes));
    juce::uint64 packed = 0;
    for (size_t i = 0; i < 8; ++i)
        packed = (packed << 8) | static_cast<juce::uint8> (bytes[packedOffset + i]);
    ASSERT_EQ (packed & totalMask, static_cast<juce::uint64> (kLength));
    packed = (packed & ~totalMask) | static_cast<juce::uint64> (kLength / 2);
    for (size_t i = 0; i < 8; ++i)
        bytes[packedOffset + i] = static_cast<char> ((packed >> (8 * (7 - i))) & 0xff);
    ASSERT_TRUE (scratch.file ("in.flac").replaceWithData (bytes.getData(), bytes.getSize()));

    const auto run = renderExpectingFailure();
    EXPECT_TRUE (run.errors.contains (cannotRead() + "its header says it holds " +
                                      juce::String (kLength / 2) +
                                      " samples, but it holds more; the file is damaged"))
        << run.errors;
}

// A tagger may append an ID3v1 tag (128 bytes from "TAG") to a FLAC file, after its last frame:
// the file renders as it did without, and its MD5 is still held to the audio.
TEST_F (FlacIntegrity, Id3v1TagAfterTheLastFrameIsAccepted)
{
    auto run = runTool ({"in.flac", "-o", "clean.wav"}, scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;

    juce::MemoryBlock tag ("TAG", 3);
    const juce::String title ("Take 3");
    tag.append (title.toRawUTF8(), title.getNumBytesAsUTF8());
    tag.setSize (128, true);
    ASSERT_TRUE (scratch.file ("in.flac").appendData (tag.getData(), tag.getSize()));

    run = runTool ({"in.flac", "-o", "out.wav"}, scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;
    const auto clean = readAudioFile (scratch.file ("clean.wav")).samples;
    const auto tagged = readAudioFile (scratch.file ("out.wav")).samples;
    ASSERT_EQ (tagged.getNumSamples(), kLength);
    for (int channel = 0; channel < clean.getNumChannels(); ++channel)
        for (int i = 0; i < kLength; ++i)
            ASSERT_EQ (tagged.getSample (channel, i), clean.getSample (channel, i)) << channel << ", " << i;

    ASSERT_TRUE (scratch.file ("clean.wav").deleteFile());
    scratch.file ("out.wav").replaceWithText ("an earlier render");
    flipByte (kMd5Offset);
    run = renderExpectingFailure();
    EXPECT_TRUE (
        run.errors.contains (cannotRead() + "its audio does not match the MD5 checksum in its header"))
        << run.errors;
}

struct ChecksumCase
{
    const char* name;
    bool inTheHeader; // else in the middle of the audio
    const char* said;
};

void PrintTo (const ChecksumCase& c, std::ostream* os)
{
    *os << c.name;
}

class FlacChecksum : public FlacIntegrity, public ::testing::WithParamInterface<ChecksumCase>
{
};

// A file of full length whose audio does not match its checksums: the MD5 of all samples in
// STREAMINFO, and each frame's CRC, which libFLAC checks as it decodes.
TEST_P (FlacChecksum, MismatchIsAFileProblem)
{
    const auto& c = GetParam();
    flipByte (c.inTheHeader ? kMd5Offset : static_cast<size_t> (scratch.file ("in.flac").getSize() / 2));

    const auto run = renderExpectingFailure();
    EXPECT_TRUE (run.errors.contains (cannotRead() + c.said)) << run.errors;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, FlacChecksum, ::testing::Values (
    ChecksumCase { "Md5InTheHeader", true, "its audio does not match the MD5 checksum in its header" },
    ChecksumCase { "FrameInTheMiddle", false, "it is damaged: a frame's audio does not match its CRC at sample " }));
// clang-format on
} // namespace
