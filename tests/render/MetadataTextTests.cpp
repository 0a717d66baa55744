// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioFileIO.h"
#include "ProcessorTestHelpers.h"
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kLength = 480;

std::string littleEndian32 (juce::uint32 value)
{
    return {static_cast<char> (value & 0xff), static_cast<char> ((value >> 8) & 0xff),
            static_cast<char> ((value >> 16) & 0xff), static_cast<char> (value >> 24)};
}

std::string bigEndian16 (juce::uint16 value)
{
    return {static_cast<char> (value >> 8), static_cast<char> (value & 0xff)};
}

std::string bigEndian32 (juce::uint32 value)
{
    return bigEndian16 (static_cast<juce::uint16> (value >> 16)) +
           bigEndian16 (static_cast<juce::uint16> (value & 0xffff));
}

std::string padded (const std::string& text, size_t size)
{
    return text + std::string (size - text.size(), '\0');
}

// A sub-chunk of a LIST chunk: its ID, its length and its bytes, padded to an even length.
std::string subChunk (const char* id, const std::string& body)
{
    return std::string (id, 4) + littleEndian32 (static_cast<juce::uint32> (body.size())) + body +
           (body.size() % 2 != 0 ? std::string (1, '\0') : std::string());
}

// A broadcast WAV's bext chunk: the description field, then the fixed fields (originator,
// reference, date, time, time reference, version, UMID, reserved; 602 bytes in all), then the
// coding history.
std::string bextChunk (const std::string& description, const std::string& codingHistory)
{
    constexpr size_t descriptionSize = 256;
    constexpr size_t fixedSize = 602;
    return padded (padded (description, descriptionSize), fixedSize) + codingHistory;
}

struct MetadataCase
{
    const char* name;
    AudioFileKind kind;
    const char* chunk;
    std::string body;
};

void PrintTo (const MetadataCase& c, std::ostream* os)
{
    *os << c.name;
}

class MetadataText : public ::testing::TestWithParam<MetadataCase>
{
};

// Text in a file's metadata chunks, in an encoding other than UTF-8 or broken: JUCE's readers
// hand it to their UTF-8 decoder, which reads past the end of such text. The renderer uses no
// metadata, so its reader never sees these chunks: the file opens, the audio is the same as
// without the chunk, and no text from the file becomes metadata.
TEST_P (MetadataText, NeverReachesJucesReader)
{
    const auto& c = GetParam();
    ScratchFolder scratch;
    const auto audio = makeProgramme (2, kLength, kRate);
    writeAudioFile (scratch.file ("plain"), audio, kRate, c.kind);
    ASSERT_TRUE (scratch.file ("plain").copyFileTo (scratch.file ("tagged")));
    if (c.kind == AudioFileKind::aiff24)
        appendAiffChunk (scratch.file ("tagged"), c.chunk, c.body);
    else
        appendWavChunk (scratch.file ("tagged"), c.chunk, c.body);

    AudioInput plain (scratch.file ("plain"));
    AudioInput tagged (scratch.file ("tagged"));
    EXPECT_EQ (tagged.getReader().metadataValues.getAllKeys().joinIntoString (", "), "");

    juce::AudioBuffer<float> expected (2, kLength);
    juce::AudioBuffer<float> actual (2, kLength);
    plain.read (expected, 0, kLength);
    tagged.read (actual, 0, kLength);
    EXPECT_EQ (testing_helpers::maxAbsDifference (actual, expected), 0.0f);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, MetadataText, ::testing::Values (
    MetadataCase { "BextInLatin1", AudioFileKind::wav16, "bext", bextChunk ("Caf\xe9 take 3", "A=PCM,F=48000\xff") },
    MetadataCase { "InfoArtistInLatin1", AudioFileKind::wav16, "LIST", "INFO" + subChunk ("IART", std::string ("Ren\xe9" "e\0", 6)) },
    MetadataCase { "CueLabelOverlong", AudioFileKind::wav16, "LIST", "adtl" + subChunk ("labl", littleEndian32 (1) + "Intro\xc0\xaf") },
    MetadataCase { "CueNoteCutShort", AudioFileKind::wav16, "LIST", "adtl" + subChunk ("note", littleEndian32 (1) + "la\xe2\x82") },
    MetadataCase { "CueRegionSurrogate", AudioFileKind::wav16, "LIST",
                   "adtl" + subChunk ("ltxt", littleEndian32 (1) + littleEndian32 (kLength) + "rgn " + std::string (8, '\0') + "\xed\xa0\x80") },
    MetadataCase { "LoopInfoBeyondUnicode", AudioFileKind::wav16, "Trkn", "\xf4\x90\x80\x80" },
    MetadataCase { "AiffMarkerInLatin1", AudioFileKind::aiff24, "MARK", bigEndian16 (1) + bigEndian16 (1) + bigEndian32 (0) + "\x05" "Caf\xe9!" },
    MetadataCase { "AiffCommentCutShort", AudioFileKind::aiff24, "COMT", bigEndian16 (1) + bigEndian32 (0) + bigEndian16 (0) + bigEndian16 (3) + "ok\xe2" },
    MetadataCase { "AiffCategoryInLatin1", AudioFileKind::aiff24, "cate", std::string (4, '\0') + padded ("Abc\xe9", 50) }));
// clang-format on

// An iXML chunk is XML, which JUCE's reader parsed: a document type whose entity names itself
// recursed until the stack overflowed. The tool renders the audio and ignores the chunk.
TEST (RenderTool, IxmlWithASelfReferringEntityRenders)
{
    ScratchFolder scratch;
    writeAudioFile (scratch.file ("in.wav"), makeProgramme (2, kLength, kRate), kRate, AudioFileKind::wav16);
    appendWavChunk (scratch.file ("in.wav"), "iXML",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE BWFXML [<!ENTITY b \"&&b;\">]>\n"
                    "<BWFXML>&b;</BWFXML>\n");

    const auto run = runTool ({"in.wav", "-o", "out.wav"}, scratch.getFolder());
    EXPECT_EQ (run.exitCode, ExitCodes::success) << run.errors;
    EXPECT_EQ (readAudioFile (scratch.file ("out.wav")).samples.getNumSamples(), kLength);
}
} // namespace
