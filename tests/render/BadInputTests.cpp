// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "StateDocumentLimits.h"
#include "ToolError.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The sample rate of every fixture except rate44.wav and the cut files.
constexpr double kRate = 48000.0;

// What every bad run is given to spoil: an existing output that must keep its bytes.
const char* const kExistingOutput = "existing.wav";
// Each case compares existing.wav with these bytes after the run.
const char* const kExistingBytes = "an earlier render, to be left alone";

// A few samples are enough for every fault below but a file cut short.
constexpr int kShortLength = 16;

// A file cut short to half its samples, at a rate that makes the seconds in the message round.
constexpr double kCutRate = 8000.0;
// 1600 frames at 8000 Hz last 0.20 s. Half of them, 800 frames, last 0.10 s, which are the figures
// the cut-short messages quote.
constexpr int kCutLength = 1600;

// Removes whole frames from the end of the file with POSIX truncate, which returns 0 on success.
// For cut.wav, 800 frames of 2 × 2 bytes remove 3200 bytes.
void cutToHalf (const juce::File& file, int bytesPerFrame)
{
    const auto missingBytes = static_cast<off_t> (kCutLength / 2) * bytesPerFrame;
    ASSERT_EQ (truncate (file.getFullPathName().toRawUTF8(), file.getSize() - missingBytes), 0);
}

// Gives an AIFF file a sample size JUCE's reader cannot convert, larger than its read buffer.
void giveImpossibleSampleSize (const juce::File& file)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const std::string_view contents (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // Looks for the first occurrence of "COMM" anywhere in the bytes and takes it to be the start
    // of the chunk.
    const auto comm = contents.find ("COMM");
    ASSERT_NE (comm, std::string_view::npos);
    constexpr size_t sampleSizeOffset = 14; // after the chunk's ID and size, channels and frames
    // The sample size is stored in two bytes, most significant byte first.
    bytes[comm + sampleSizeOffset] = 0x5b;
    bytes[comm + sampleSizeOffset + 1] = 0x18; // 23320 bits
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

// Appends a cue chunk that declares 3.5 GB and holds nothing, as a damaged file may.
void addHugeCueChunk (const juce::File& file)
{
    // This JUCE stream writes at the end of the existing file, so the chunk follows the audio.
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    out.write ("cue ", 4);
    // JUCE's writeInt writes little-endian, which is the byte order of a WAV chunk size. No body
    // follows, so the size runs past the end of the file.
    out.writeInt (static_cast<int> (0xe0646464u));
}

void writeShortWav (const juce::File& file, int channels)
{
    // Sixteen frames of 16-bit audio at 48 kHz.
    writeAudioFile (file, makeProgramme (channels, kShortLength, kRate), kRate, AudioFileKind::wav16);
}

// Each file a case may need, made only when it names it, as small as the fault it shows.
const std::map<juce::String, std::function<void (const ScratchFolder&)>> kFixtures{
    {"in.wav", [] (const ScratchFolder& s) { writeShortWav (s.file ("in.wav"), 1); }},
    {"five.wav", [] (const ScratchFolder& s) { writeShortWav (s.file ("five.wav"), 5); }},
    {"key.wav", [] (const ScratchFolder& s) { writeShortWav (s.file ("key.wav"), 1); }},
    {"rate44.wav",
     [] (const ScratchFolder& s)
     {
         // The only fixture at 44100 Hz, used where a key's rate must differ from its input's
         // rate.
         writeAudioFile (s.file ("rate44.wav"), makeProgramme (1, kShortLength, 44100.0), 44100.0,
                         AudioFileKind::wav16);
     }},
    {"notes.txt",
     [] (const ScratchFolder& s) { s.file ("notes.txt").replaceWithText ("not audio, nor a state"); }},
    {"fake.wav",
     [] (const ScratchFolder& s) { s.file ("fake.wav").replaceWithText ("RIFF and nothing else"); }},
    // Holds a folder where an output named after in.wav would go.
    {"folder.wav", [] (const ScratchFolder& s) { s.file ("folder.wav/in.wav").createDirectory(); }},
    {"link.wav",
     [] (const ScratchFolder& s) { s.file ("in.wav").createSymbolicLink (s.file ("link.wav"), false); }},
    {"cut.wav",
     [] (const ScratchFolder& s)
     {
         writeAudioFile (s.file ("cut.wav"), makeProgramme (2, kCutLength, kCutRate), kCutRate,
                         AudioFileKind::wav16);
         // Two channels of 16-bit samples make four bytes per frame.
         cutToHalf (s.file ("cut.wav"), 2 * 2);
     }},
    {"cut.aiff",
     [] (const ScratchFolder& s)
     {
         writeAudioFile (s.file ("cut.aiff"), makeProgramme (1, kCutLength, kCutRate), kCutRate,
                         AudioFileKind::aiff24);
         // One channel of 24-bit samples makes three bytes per frame.
         cutToHalf (s.file ("cut.aiff"), 3);
     }},
    {"huge-samples.aiff",
     [] (const ScratchFolder& s)
     {
         // One frame is enough, because the reader must stop at the header.
         writeAudioFile (s.file ("huge-samples.aiff"), makeProgramme (2, 1, kRate), kRate,
                         AudioFileKind::aiff24);
         giveImpossibleSampleSize (s.file ("huge-samples.aiff"));
     }},
    {"broken-ixml.wav",
     [] (const ScratchFolder& s)
     {
         writeShortWav (s.file ("broken-ixml.wav"), 1);
         // The iXML body is the text the WavIxmlNotUtf8 case expects to be refused as not UTF-8.
         appendWavChunk (s.file ("broken-ixml.wav"), "iXML", "<BWFXML>\xf3</BWFXML>");
     }},
    {"huge-cue.wav",
     [] (const ScratchFolder& s)
     {
         writeShortWav (s.file ("huge-cue.wav"), 1);
         addHugeCueChunk (s.file ("huge-cue.wav"));
     }},
    {"pipe.wav", [] (const ScratchFolder& s)
     { ASSERT_EQ (mkfifo (s.file ("pipe.wav").getFullPathName().toRawUTF8(), 0644), 0); }},
    // One kilobyte more than a state document may be.
    {"large.xml",
     [] (const ScratchFolder& s)
     {
         // The tags take 12 + 13 = 25 bytes, so the file is exactly maxBytes + 1024 bytes. The
         // case expects 65.0 KB against a limit of 64.0 KB.
         s.file ("large.xml")
             .replaceWithText ("<PARAMETERS>" +
                               juce::String::repeatedString (" ", StateDocumentLimits::maxBytes + 1024 - 25) +
                               "</PARAMETERS>");
     }},
};

// One refused command line. files names the kFixtures entries to create, arguments go to the tool
// as written, exitCode is the expected status, and message is a substring the errors must contain.
struct BadInputCase
{
    const char* name;
    std::vector<const char*> files; // from kFixtures
    std::vector<const char*> arguments;
    int exitCode;
    const char* message;
};

// Lets gtest show the case's name instead of the raw bytes of the struct.
void PrintTo (const BadInputCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadInput : public ::testing::TestWithParam<BadInputCase>
{
protected:
    // existing.wav is written before the fixtures, so it is part of the listing taken before the
    // run.
    void SetUp() override
    {
        scratch.file (kExistingOutput).replaceWithText (kExistingBytes);
        for (const auto* name : GetParam().files)
        {
            // An unknown fixture name fails here with its name shown, before at() would throw.
            ASSERT_EQ (kFixtures.count (name), 1u) << name;
            kFixtures.at (name) (scratch);
        }
    }

    // Each parameter gets its own folder, so no case sees another case's files.
    ScratchFolder scratch;
};

TEST_P (BadInput, ExplainsExitsNonZeroAndLeavesNoFile)
{
    const auto& c = GetParam();
    // Comparing listings before and after the run shows that no file, temporary or final, was
    // created or removed.
    const auto before = scratch.listing();

    juce::StringArray arguments;
    for (const auto* argument : c.arguments)
        arguments.add (argument);
    // The scratch folder is the working directory, so the relative names in the arguments resolve
    // inside it.
    const auto run = runTool (arguments, scratch.getFolder());

    EXPECT_EQ (run.exitCode, c.exitCode) << run.errors;
    EXPECT_TRUE (run.errors.contains (c.message)) << run.errors;
    // A refused run prints nothing on standard output.
    EXPECT_TRUE (run.output.isEmpty()) << run.output;
    EXPECT_EQ (scratch.listing(), before);
    EXPECT_EQ (scratch.file (kExistingOutput).loadFileAsString(), kExistingBytes);
}

// Every option and parameter the parser refuses is in ParameterOptionTests, in-process; the two
// usage cases here show that the tool stops with exit 2 before it touches a file, whether the
// parser or a parameter refuses.
// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, BadInput, ::testing::Values (
    BadInputCase { "MissingInput", {}, { "missing.wav", "-o", kExistingOutput }, ExitCodes::fileProblem, "missing.wav': no such file" },
    BadInputCase { "InputIsAFolder", { "folder.wav" }, { "folder.wav", "-o", kExistingOutput }, ExitCodes::fileProblem, "folder.wav': it is a folder" },
    BadInputCase { "InputIsText", { "notes.txt" }, { "notes.txt", "-o", kExistingOutput }, ExitCodes::fileProblem, "not a WAV, AIFF or FLAC file" },
    BadInputCase { "InputIsABrokenWav", { "fake.wav" }, { "fake.wav", "-o", kExistingOutput }, ExitCodes::fileProblem, "not a WAV, AIFF or FLAC file" },
    BadInputCase { "FiveChannels", { "five.wav" }, { "five.wav", "-o", kExistingOutput }, ExitCodes::fileProblem, "has 5 channels: only mono and stereo" },
    BadInputCase { "UnknownOption", { "in.wav" }, { "--loudness", "9", "in.wav", "-o", kExistingOutput }, ExitCodes::usage, "unknown option or parameter --loudness" },
    BadInputCase { "ValueIsNotANumber", { "in.wav" }, { "--threshold", "loud", "in.wav", "-o", kExistingOutput }, ExitCodes::usage, "--threshold takes a number, not 'loud'" },
    BadInputCase { "SeveralInputsIntoAFile", { "in.wav", "five.wav" }, { "in.wav", "five.wav", "-o", kExistingOutput }, ExitCodes::usage, "with several inputs, -o names a folder" },
    BadInputCase { "TwoInputsOneOutputName", { "in.wav", "folder.wav" }, { "in.wav", "folder.wav/../in.wav", "-o", "folder.wav" }, ExitCodes::usage, "the output of 'in.wav' and the output of 'folder.wav/../in.wav' would both be written to '" },
    BadInputCase { "WavCutShort", { "cut.wav" }, { "cut.wav", "-o", kExistingOutput }, ExitCodes::fileProblem, "cut.wav': the file is cut short: 800 of its 1600 samples (0.10 s of 0.20 s) are missing" },
    BadInputCase { "AiffCutShort", { "cut.aiff" }, { "cut.aiff", "-o", kExistingOutput }, ExitCodes::fileProblem, "cut.aiff': the file is cut short: 800 of its 1600 samples (0.10 s of 0.20 s) are missing" },
    BadInputCase { "AiffSampleSizeUnreadable", { "huge-samples.aiff" }, { "huge-samples.aiff", "-o", kExistingOutput }, ExitCodes::fileProblem, "huge-samples.aiff': its samples have 23320 bits: only 8, 16, 24 and 32-bit WAV and AIFF files are supported" },
    BadInputCase { "WavIxmlNotUtf8", { "broken-ixml.wav" }, { "broken-ixml.wav", "-o", kExistingOutput }, ExitCodes::fileProblem, "broken-ixml.wav': its iXML chunk is not UTF-8 text" },
    BadInputCase { "WavCueChunkPastTheEnd", { "huge-cue.wav" }, { "huge-cue.wav", "-o", kExistingOutput }, ExitCodes::fileProblem, "huge-cue.wav': its cue chunk runs 3.5 GB past the end of the file" },
    BadInputCase { "InputIsAPipe", { "pipe.wav" }, { "pipe.wav", "-o", kExistingOutput }, ExitCodes::fileProblem, "pipe.wav': it is not a regular file" },
    BadInputCase { "OutputFormatUnknown", { "in.wav" }, { "in.wav", "-o", "out.mp3" }, ExitCodes::usage, "-o out.mp3: the renderer writes WAV (.wav .bwf), AIFF (.aiff .aif) and FLAC (.flac) files" },
    BadInputCase { "FloatFlac", { "in.wav" }, { "in.wav", "-o", "out.flac", "--float" }, ExitCodes::usage, "--float: FLAC files hold integer samples only; name the output .wav for 32-bit float samples" },
    BadInputCase { "OutputIsAPipe", { "in.wav", "pipe.wav" }, { "in.wav", "-o", "pipe.wav" }, ExitCodes::fileProblem, "pipe.wav': it is not a regular file" },
    BadInputCase { "OutputFolderMissing", { "in.wav" }, { "in.wav", "-o", "nowhere/out.wav" }, ExitCodes::fileProblem, "nowhere' does not exist" },
    BadInputCase { "OutputIsAFolder", { "in.wav", "folder.wav" }, { "in.wav", "-o", "folder.wav" }, ExitCodes::fileProblem, "folder.wav/in.wav': it is a folder" },
    BadInputCase { "OutputFolderIsAFile", { "in.wav" }, { "in.wav", "-o", "existing.wav/" }, ExitCodes::usage, "-o existing.wav/ names a folder, and '" },
    BadInputCase { "OutputIsTheInput", { "in.wav" }, { "in.wav", "-o", "in.wav" }, ExitCodes::usage, "in.wav', would overwrite the input 'in.wav'" },
    BadInputCase { "OutputIsALinkToTheInput", { "in.wav", "link.wav" }, { "in.wav", "-o", "link.wav" }, ExitCodes::usage, "would overwrite the input" },
    BadInputCase { "SavedStateIsTheOutput", { "in.wav" }, { "in.wav", "-o", kExistingOutput, "--save-state", kExistingOutput }, ExitCodes::usage, "the output of 'in.wav' and the saved state would both be written to '" },
    BadInputCase { "StateMissing", { "in.wav" }, { "--state", "missing.xml", "in.wav", "-o", kExistingOutput }, ExitCodes::fileProblem, "missing.xml': no such file" },
    BadInputCase { "StateIsNotAStateDocument", { "in.wav", "notes.txt" }, { "--state", "notes.txt", "in.wav", "-o", kExistingOutput }, ExitCodes::fileProblem, "not a saved state document" },
    BadInputCase { "StateIsAPipe", { "in.wav", "pipe.wav" }, { "--state", "pipe.wav", "in.wav", "-o", kExistingOutput }, ExitCodes::fileProblem, "pipe.wav': it is not a regular file" },
    BadInputCase { "StateTooLargeToBeOne", { "in.wav", "large.xml" }, { "--state", "large.xml", "in.wav", "-o", kExistingOutput }, ExitCodes::fileProblem, "large.xml': it is 65.0 KB, more than a saved state document can be (64.0 KB)" },
    BadInputCase { "SavedStateFolderMissing", { "in.wav" }, { "in.wav", "-o", kExistingOutput, "--save-state", "nowhere/s.xml" }, ExitCodes::fileProblem, "nowhere' does not exist" },
    BadInputCase { "KeyAtAnotherRate", { "in.wav", "rate44.wav" }, { "in.wav", "--key", "rate44.wav", "-o", kExistingOutput }, ExitCodes::usage, "rate44.wav' is at 44100 Hz and the input '" },
    BadInputCase { "KeyAtAnotherRateThanOneInputOfABatch", { "in.wav", "rate44.wav", "key.wav" }, { "in.wav", "rate44.wav", "--key", "key.wav", "-o", "rendered/" }, ExitCodes::usage, "rate44.wav' at 44100 Hz: a key runs at its input's sample rate" },
    BadInputCase { "KeyOfFiveChannels", { "in.wav", "five.wav" }, { "in.wav", "--key", "five.wav", "-o", kExistingOutput }, ExitCodes::usage, "five.wav' has 5 channels: a key is mono or stereo" },
    BadInputCase { "KeyCutShort", { "in.wav", "cut.wav" }, { "in.wav", "--key", "cut.wav", "-o", kExistingOutput }, ExitCodes::fileProblem, "cut.wav': the file is cut short: 800 of its 1600 samples" },
    BadInputCase { "OutputIsTheKey", { "in.wav", "key.wav" }, { "in.wav", "--key", "key.wav", "-o", "key.wav" }, ExitCodes::usage, "key.wav', would overwrite the key 'key.wav'" },
    BadInputCase { "SavedStateIsTheKey", { "in.wav", "key.wav" }, { "in.wav", "--key", "key.wav", "-o", kExistingOutput, "--save-state", "./key.wav" }, ExitCodes::usage, "key.wav', would overwrite the key 'key.wav'" }));
// clang-format on

// Ctrl-C in the middle of a long render: the temporary file goes, the old output stays.
TEST (RenderTool, InterruptedRenderLeavesNoFile)
{
    ScratchFolder scratch;
    // 60 s of stereo at 48 kHz is 2,880,000 frames. That is long enough for the signal to arrive
    // mid-render.
    constexpr int longInputSeconds = 60;
    writeAudioFile (scratch.file ("long.wav"),
                    makeProgramme (2, longInputSeconds * static_cast<int> (kRate), kRate), kRate,
                    AudioFileKind::wav16);
    scratch.file (kExistingOutput).replaceWithText (kExistingBytes);
    const auto before = scratch.listing();

    // RunningTool starts the tool and returns without waiting, so the test can watch the folder
    // and signal the tool.
    RunningTool tool ({"long.wav", "--mode", "hyper", "-o", kExistingOutput}, scratch.getFolder());

    // Wait for the temporary file: from then on the tool is rendering.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    // Polls every 5 ms. The first change to the listing is the temporary file, and after 30 s the
    // test gives up.
    while (scratch.listing() == before && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);
    ASSERT_NE (scratch.listing(), before) << "the tool never started writing";

    // SIGINT is the signal Ctrl-C sends.
    tool.sendSignal (SIGINT);
    const auto run = tool.wait();

    EXPECT_EQ (run.exitCode, ExitCodes::interrupted) << run.errors;
    EXPECT_TRUE (run.errors.contains ("interrupted; nothing was written")) << run.errors;
    // The temporary file is removed, and existing.wav keeps its earlier bytes.
    EXPECT_EQ (scratch.listing(), before);
    EXPECT_EQ (scratch.file (kExistingOutput).loadFileAsString(), kExistingBytes);
}
} // namespace
