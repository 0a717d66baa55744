#include "RenderTestFiles.h"
#include "RenderToolRunner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int kFileProblem = 1;
constexpr int kUsage = 2;
constexpr int kInterrupted = 130;
constexpr double kRate = 48000.0;

constexpr int kCutLength = 48000;

// What every bad run is given to spoil: an existing output that must keep its bytes.
const char* const kExistingOutput = "existing.wav";
const char* const kExistingBytes = "an earlier render, to be left alone";

struct BadInputCase
{
    const char* name;
    std::vector<const char*> arguments;
    int exitCode;
    const char* message;
};

void PrintTo (const BadInputCase& c, std::ostream* os)
{
    *os << c.name;
}

// Keeps the header and the first quarter of the samples, as an interrupted copy would.
void cutToAQuarter (const juce::File& file, int bytesPerFrame)
{
    const auto missingBytes = static_cast<off_t> (kCutLength - kCutLength / 4) * bytesPerFrame;
    ASSERT_EQ (truncate (file.getFullPathName().toRawUTF8(), file.getSize() - missingBytes), 0);
}

// Gives an AIFF file a sample size JUCE's reader cannot convert, larger than its read buffer.
void giveImpossibleSampleSize (const juce::File& file)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const std::string_view contents (static_cast<const char*> (bytes.getData()), bytes.getSize());
    const auto comm = contents.find ("COMM");
    ASSERT_NE (comm, std::string_view::npos);
    constexpr size_t sampleSizeOffset = 14; // after the chunk's ID and size, channels and frames
    bytes[comm + sampleSizeOffset] = 0x5b;
    bytes[comm + sampleSizeOffset + 1] = 0x18; // 23320 bits
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

// Appends an iXML chunk that is not UTF-8 to a WAV file, as a damaged or hostile file may carry.
void addBrokenIxmlChunk (const juce::File& file)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const char text[] = "<BWFXML>\xf3</BWFXML>";
    const auto length = static_cast<juce::uint32> (sizeof (text) - 1);
    juce::MemoryOutputStream out (bytes, true);
    out.write ("iXML", 4);
    out.writeInt (static_cast<int> (length));
    out.write (text, length);
    if (length % 2 != 0)
        out.writeByte (0);
    out.flush();
    const auto riffSize = static_cast<juce::uint32> (bytes.getSize() - 8);
    for (size_t i = 0; i < 4; ++i) // little-endian, after "RIFF"
        bytes[4 + i] = static_cast<char> ((riffSize >> (8 * i)) & 0xff);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

// Appends a cue chunk that declares 3.5 GB and holds nothing, as a damaged file may.
void addHugeCueChunk (const juce::File& file)
{
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    out.write ("cue ", 4);
    out.writeInt (static_cast<int> (0xe0646464u));
}

// A state document nested deeper than JUCE's recursive XML parser's stack can take.
juce::String deeplyNestedState()
{
    constexpr int depth = 100000;
    return "<PARAMETERS>" + juce::String::repeatedString ("<a>", depth) +
           juce::String::repeatedString ("</a>", depth) + "</PARAMETERS>";
}

class BadInput : public ::testing::TestWithParam<BadInputCase>
{
protected:
    void SetUp() override
    {
        writeAudioFile (scratch.file ("in.wav"), makeProgramme (2, 4800, kRate), kRate, AudioFileKind::wav16);
        writeAudioFile (scratch.file ("five.wav"), makeProgramme (5, 4800, kRate), kRate,
                        AudioFileKind::wav16);
        scratch.file ("notes.txt").replaceWithText ("not audio, and not a saved state either");
        scratch.file ("fake.wav").replaceWithText ("RIFF and nothing a WAV file needs");
        scratch.file ("folder.wav/in.wav").createDirectory();
        scratch.file ("in.wav").createSymbolicLink (scratch.file ("link.wav"), false);
        scratch.file (kExistingOutput).replaceWithText (kExistingBytes);

        writeAudioFile (scratch.file ("cut.wav"), makeProgramme (2, kCutLength, kRate), kRate,
                        AudioFileKind::wav16);
        cutToAQuarter (scratch.file ("cut.wav"), 2 * 2);
        writeAudioFile (scratch.file ("cut.aiff"), makeProgramme (1, kCutLength, kRate), kRate,
                        AudioFileKind::aiff24);
        cutToAQuarter (scratch.file ("cut.aiff"), 3);
        writeAudioFile (scratch.file ("huge-samples.aiff"), makeProgramme (2, 48, kRate), kRate,
                        AudioFileKind::aiff24);
        giveImpossibleSampleSize (scratch.file ("huge-samples.aiff"));
        writeAudioFile (scratch.file ("broken-ixml.wav"), makeProgramme (2, 48, kRate), kRate,
                        AudioFileKind::wav16);
        addBrokenIxmlChunk (scratch.file ("broken-ixml.wav"));
        writeAudioFile (scratch.file ("huge-cue.wav"), makeProgramme (2, 48, kRate), kRate,
                        AudioFileKind::wav16);
        addHugeCueChunk (scratch.file ("huge-cue.wav"));

        ASSERT_EQ (mkfifo (scratch.file ("pipe.wav").getFullPathName().toRawUTF8(), 0644), 0);
        scratch.file ("deep.xml").replaceWithText (deeplyNestedState());
    }

    ScratchFolder scratch;
};

TEST_P (BadInput, ExplainsExitsNonZeroAndLeavesNoFile)
{
    const auto& c = GetParam();
    const auto before = scratch.listing();

    juce::StringArray arguments;
    for (const auto* argument : c.arguments)
        arguments.add (argument);
    const auto run = runTool (arguments, scratch.getFolder());

    EXPECT_EQ (run.exitCode, c.exitCode) << run.errors;
    EXPECT_TRUE (run.errors.contains (c.message)) << run.errors;
    EXPECT_TRUE (run.output.isEmpty()) << run.output;
    EXPECT_EQ (scratch.listing(), before);
    EXPECT_EQ (scratch.file (kExistingOutput).loadFileAsString(), kExistingBytes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, BadInput, ::testing::Values (
    BadInputCase { "MissingInput", { "missing.wav", "-o", kExistingOutput }, kFileProblem, "missing.wav': no such file" },
    BadInputCase { "InputIsAFolder", { "folder.wav", "-o", kExistingOutput }, kFileProblem, "folder.wav': it is a folder" },
    BadInputCase { "InputIsText", { "notes.txt", "-o", kExistingOutput }, kFileProblem, "not a WAV, AIFF or FLAC file" },
    BadInputCase { "InputIsABrokenWav", { "fake.wav", "-o", kExistingOutput }, kFileProblem, "not a WAV, AIFF or FLAC file" },
    BadInputCase { "FiveChannels", { "five.wav", "-o", kExistingOutput }, kFileProblem, "has 5 channels: only mono and stereo" },
    BadInputCase { "UnknownOption", { "--loudness", "9", "in.wav", "-o", kExistingOutput }, kUsage, "unknown option or parameter --loudness" },
    BadInputCase { "UnknownOptionLast", { "in.wav", "-o", kExistingOutput, "--foo" }, kUsage, "unknown option or parameter --foo (parameters: threshold, ratio, attack, release, makeup, mix, normalMode, bypass; see --help)" },
    BadInputCase { "UnknownShortOption", { "-x", "in.wav", "-o", kExistingOutput }, kUsage, "unknown option -x" },
    BadInputCase { "FlagWithAValue", { "--float=yes", "in.wav", "-o", kExistingOutput }, kUsage, "--float takes no value" },
    BadInputCase { "ValueIsNotANumber", { "--threshold", "loud", "in.wav", "-o", kExistingOutput }, kUsage, "--threshold takes a number, not 'loud'" },
    BadInputCase { "NumberWithJunk", { "--ratio=4x", "in.wav", "-o", kExistingOutput }, kUsage, "--ratio takes a number, not '4x'" },
    BadInputCase { "PercentOutsideMix", { "--makeup", "50%", "in.wav", "-o", kExistingOutput }, kUsage, "--makeup takes a number, not '50%'" },
    BadInputCase { "SwitchIsNotOnOrOff", { "--bypass", "maybe", "in.wav", "-o", kExistingOutput }, kUsage, "--bypass takes on or off, not 'maybe'" },
    BadInputCase { "UnknownMode", { "--mode", "ultra", "in.wav", "-o", kExistingOutput }, kUsage, "--mode must be one of normal|hd|hyper, not 'ultra'" },
    BadInputCase { "MissingValue", { "in.wav", "-o", kExistingOutput, "--ratio" }, kUsage, "--ratio needs a value" },
    BadInputCase { "SeveralInputsIntoAFile", { "in.wav", "five.wav", "-o", kExistingOutput }, kUsage, "with several inputs, -o names a folder" },
    BadInputCase { "SeveralInputsOnePicture", { "in.wav", "five.wav", "--plot", "one.png" }, kUsage, "with several inputs, --plot takes no file name" },
    BadInputCase { "JobsNotANumber", { "in.wav", "--jobs", "many" }, kUsage, "--jobs takes a whole number from 1 to 256, not 'many'" },
    BadInputCase { "TwoInputsOneOutputName", { "in.wav", "folder.wav/../in.wav", "-o", "folder.wav" }, kUsage, "the output of 'in.wav' and the output of 'folder.wav/../in.wav' would both be written to '" },
    BadInputCase { "WavCutShort", { "cut.wav", "-o", kExistingOutput }, kFileProblem, "cut.wav': the file is cut short: 36000 of its 48000 samples (0.75 s of 1.00 s) are missing" },
    BadInputCase { "AiffCutShort", { "cut.aiff", "-o", kExistingOutput }, kFileProblem, "cut.aiff': the file is cut short: 36000 of its 48000 samples (0.75 s of 1.00 s) are missing" },
    BadInputCase { "AiffSampleSizeUnreadable", { "huge-samples.aiff", "-o", kExistingOutput }, kFileProblem, "huge-samples.aiff': its samples have 23320 bits: only 8, 16, 24 and 32-bit WAV and AIFF files are supported" },
    BadInputCase { "WavIxmlNotUtf8", { "broken-ixml.wav", "-o", kExistingOutput }, kFileProblem, "broken-ixml.wav': its iXML chunk is not UTF-8 text" },
    BadInputCase { "WavCueChunkPastTheEnd", { "huge-cue.wav", "-o", kExistingOutput }, kFileProblem, "huge-cue.wav': its cue chunk runs 3.5 GB past the end of the file" },
    BadInputCase { "InputIsAPipe", { "pipe.wav", "-o", kExistingOutput }, kFileProblem, "pipe.wav': it is not a regular file" },
    BadInputCase { "OutputFormatUnknown", { "in.wav", "-o", "out.mp3" }, kUsage, "-o out.mp3: the renderer writes WAV (.wav .bwf), AIFF (.aiff .aif) and FLAC (.flac) files" },
    BadInputCase { "FloatFlac", { "in.wav", "-o", "out.flac", "--float" }, kUsage, "--float: FLAC files hold integer samples only; name the output .wav for 32-bit float samples" },
    BadInputCase { "OutputIsAPipe", { "in.wav", "-o", "pipe.wav" }, kFileProblem, "pipe.wav': it is not a regular file" },
    BadInputCase { "OutputFolderMissing", { "in.wav", "-o", "nowhere/out.wav" }, kFileProblem, "nowhere' does not exist" },
    BadInputCase { "OutputIsAFolder", { "in.wav", "-o", "folder.wav" }, kFileProblem, "folder.wav/in.wav': it is a folder" },
    BadInputCase { "OutputFolderIsAFile", { "in.wav", "-o", "existing.wav/" }, kUsage, "-o existing.wav/ names a folder, and '" },
    BadInputCase { "OutputIsTheInput", { "in.wav", "-o", "in.wav" }, kUsage, "in.wav', would overwrite the input 'in.wav'" },
    BadInputCase { "OutputIsALinkToTheInput", { "in.wav", "-o", "link.wav" }, kUsage, "would overwrite the input" },
    BadInputCase { "SavedStateIsTheOutput", { "in.wav", "-o", kExistingOutput, "--save-state", kExistingOutput }, kUsage, "the output of 'in.wav' and the saved state would both be written to '" },
    BadInputCase { "StateMissing", { "--state", "missing.xml", "in.wav", "-o", kExistingOutput }, kFileProblem, "missing.xml': no such file" },
    BadInputCase { "StateIsNotAStateDocument", { "--state", "notes.txt", "in.wav", "-o", kExistingOutput }, kFileProblem, "not a saved state document" },
    BadInputCase { "StateIsAPipe", { "--state", "pipe.wav", "in.wav", "-o", kExistingOutput }, kFileProblem, "pipe.wav': it is not a regular file" },
    BadInputCase { "StateTooLargeToBeOne", { "--state", "deep.xml", "in.wav", "-o", kExistingOutput }, kFileProblem, "deep.xml': it is 683.6 KB, more than a saved state document can be (64.0 KB)" },
    BadInputCase { "SavedStateFolderMissing", { "in.wav", "-o", kExistingOutput, "--save-state", "nowhere/s.xml" }, kFileProblem, "nowhere' does not exist" }));
// clang-format on

// Ctrl-C in the middle of a long render: the temporary file goes, the old output stays.
TEST (RenderTool, InterruptedRenderLeavesNoFile)
{
    ScratchFolder scratch;
    constexpr int longInputSeconds = 60;
    writeAudioFile (scratch.file ("long.wav"),
                    makeProgramme (2, longInputSeconds * static_cast<int> (kRate), kRate), kRate,
                    AudioFileKind::wav16);
    scratch.file (kExistingOutput).replaceWithText (kExistingBytes);
    const auto before = scratch.listing();

    RunningTool tool ({"long.wav", "--mode", "hyper", "-o", kExistingOutput}, scratch.getFolder());

    // Wait for the temporary file: from then on the tool is rendering.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    while (scratch.listing() == before && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);
    ASSERT_NE (scratch.listing(), before) << "the tool never started writing";

    tool.sendSignal (SIGINT);
    const auto run = tool.wait();

    EXPECT_EQ (run.exitCode, kInterrupted) << run.errors;
    EXPECT_TRUE (run.errors.contains ("interrupted; nothing was written")) << run.errors;
    EXPECT_EQ (scratch.listing(), before);
    EXPECT_EQ (scratch.file (kExistingOutput).loadFileAsString(), kExistingBytes);
}
} // namespace
