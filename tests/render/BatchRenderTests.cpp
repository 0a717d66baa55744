// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessorTestHelpers.h"
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{

// One input file that SetUp writes into the scratch folder. Its name also sets the batch's output
// name through outputName.
struct BatchInput
{
    const char* name;
    AudioFileKind kind;
    int channels;
    double sampleRate;
};

// Mono and stereo, three rates, every input format.
const std::vector<BatchInput> kInputs{{"mono16.wav", AudioFileKind::wav16, 1, 44100.0},
                                      {"stereo-float.wav", AudioFileKind::wavFloat, 2, 48000.0},
                                      {"stereo.flac", AudioFileKind::flac24, 2, 96000.0},
                                      {"mono.aiff", AudioFileKind::aiff24, 1, 48000.0},
                                      {"stereo24.aiff", AudioFileKind::aiff24, 2, 44100.0}};

// The batch writes each input into its output folder under the input's stem with ".wav". For
// example, "stereo.flac" becomes "stereo.wav" and "mono.aiff" becomes "mono.wav", so the stems in
// kInputs must stay distinct or two outputs would collide.
juce::String outputName (const BatchInput& input)
{
    return juce::File::createFileWithoutCheckingPath (input.name).getFileNameWithoutExtension() + ".wav";
}

class BatchRender : public ::testing::Test
{
protected:
    // Runs before each test and writes every input with 0.4 s of programme at that input's own
    // rate. For example, 44100 * 0.4 gives 17640 frames and 96000 * 0.4 gives 38400.
    void SetUp() override
    {
        for (const auto& input : kInputs)
            writeAudioFile (
                scratch.file (input.name),
                makeProgramme (input.channels, static_cast<int> (input.sampleRate * 0.4), input.sampleRate),
                input.sampleRate, input.kind);
    }

    // The names come in kInputs order and are relative, because every run uses the scratch folder
    // as its current folder.
    juce::StringArray inputNames() const
    {
        juce::StringArray names;
        for (const auto& input : kInputs)
            names.add (input.name);
        return names;
    }

    ScratchFolder scratch;
};

struct SettingsCase
{
    const char* name;
    std::vector<const char*> arguments;
};

void PrintTo (const SettingsCase& c, std::ostream* os)
{
    *os << c.name;
}

class BatchEqualsSingle : public BatchRender, public ::testing::WithParamInterface<SettingsCase>
{
};

// Every file of a batch on two threads is the file rendered alone, byte for byte: each file has a
// processor of its own, and a prepared processor always starts its noise from the same seed.
TEST_P (BatchEqualsSingle, FileByFile)
{
    const auto& c = GetParam();
    // Both the batch run and each single run get these same settings, so the only difference
    // between them is batch against single. Each case adds its own mix and, for some, float
    // output.
    juce::StringArray settings{"--mode", "hd", "--threshold", "-30", "--ratio", "5"};
    for (const auto* argument : c.arguments)
        settings.add (argument);

    auto batchArguments = inputNames();
    // Only the batch asks for pictures and two jobs. Its outputs go into the folder "batch".
    batchArguments.addArray ({"-o", "batch", "--jobs", "2", "--plot"});
    batchArguments.addArray (settings);
    const auto batch = runTool (batchArguments, scratch.getFolder());
    ASSERT_EQ (batch.exitCode, ExitCodes::success) << batch.errors;
    EXPECT_TRUE (batch.output.contains ("Rendered 5 of 5 files")) << batch.output;

    for (const auto& input : kInputs)
    {
        SCOPED_TRACE (input.name);
        // Each single render overwrites alone.wav, so every comparison has to finish inside its
        // own loop pass.
        auto arguments = juce::StringArray (input.name, "-o", "alone.wav");
        arguments.addArray (settings);
        const auto alone = runTool (arguments, scratch.getFolder());
        ASSERT_EQ (alone.exitCode, ExitCodes::success) << alone.errors;

        const auto batchFile = scratch.file ("batch").getChildFile (outputName (input));
        // The batch prints one line per file in the form "input -> output, picture png: ", with
        // full paths.
        EXPECT_TRUE (batch.output.contains (juce::String (input.name) + " -> " + batchFile.getFullPathName() +
                                            ", picture " +
                                            batchFile.withFileExtension ("png").getFullPathName() + ": "))
            << batch.output;
        EXPECT_TRUE (batchFile.withFileExtension ("png").existsAsFile());

        juce::MemoryBlock fromBatch;
        juce::MemoryBlock fromAlone;
        ASSERT_TRUE (batchFile.loadFileAsData (fromBatch));
        ASSERT_TRUE (scratch.file ("alone.wav").loadFileAsData (fromAlone));
        // The whole files are compared, header bytes included, not just the samples.
        EXPECT_TRUE (fromBatch == fromAlone);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, BatchEqualsSingle, ::testing::Values (
    SettingsCase { "DrySignal", { "--mix", "0" } },
    SettingsCase { "DrySignalFloat", { "--mix", "0", "--float" } },
    SettingsCase { "Compressed", { "--mix", "90%" } },
    SettingsCase { "CompressedFloat", { "--mix", "90%", "--float" } }));
// clang-format on

// One file that cannot be read: it is named with its reason, the others are written, and the
// exit status says that something failed.
TEST_F (BatchRender, GoesOnPastAFileThatFails)
{
    // Plain text makes broken.wav unreadable as audio. Inserting it at index 2 puts it mid-list,
    // so the files after it show that the batch carried on.
    scratch.file ("broken.wav").replaceWithText ("not audio");
    auto arguments = inputNames();
    arguments.insert (2, "broken.wav");
    arguments.addArray ({"-o", "out"});

    const auto run = runTool (arguments, scratch.getFolder());
    EXPECT_EQ (run.exitCode, ExitCodes::fileProblem) << run.errors;
    EXPECT_TRUE (run.errors.contains ("broken.wav: cannot read '" +
                                      scratch.file ("broken.wav").getFullPathName() +
                                      "': it is not a WAV, AIFF or FLAC file"))
        << run.errors;
    EXPECT_TRUE (run.output.contains ("Rendered 5 of 6 files")) << run.output;
    EXPECT_TRUE (run.output.contains ("1 file failed")) << run.output;

    // The expected listing is exactly the five rendered outputs, with nothing written for
    // broken.wav.
    juce::StringArray expected;
    for (const auto& input : kInputs)
        expected.add (outputName (input));
    expected.sort (false);
    EXPECT_EQ (listFolder (scratch.file ("out")), expected);
}

// Ctrl-C in the middle of a batch: the files finished before stay whole, the ones being
// rendered leave nothing, and an earlier output of an unfinished file keeps its bytes.
TEST_F (BatchRender, InterruptedLeavesNoPartialFile)
{
    // Each file holds 20 s at 48000 Hz, which is 960000 frames. Rendered in hyper mode, that is
    // long enough for the signal to land while files are still being rendered.
    constexpr int longSeconds = 20;
    constexpr double rate = 48000.0;
    juce::StringArray arguments;
    for (int i = 0; i < 4; ++i)
    {
        const auto name = "long" + juce::String (i) + ".wav";
        writeAudioFile (scratch.file (name), makeProgramme (2, longSeconds * static_cast<int> (rate), rate),
                        rate, AudioFileKind::wav16);
        arguments.add (name);
    }
    ASSERT_TRUE (scratch.file ("out").createDirectory().wasOk());
    // This stands for an earlier output of long3.wav, the last of the four inputs. With two jobs,
    // it is the file most likely to be unfinished when the signal arrives.
    scratch.file ("out/long3.wav").replaceWithText ("an earlier render");
    arguments.addArray ({"-o", "out", "--jobs", "2", "--mode", "hyper", "--plot"});

    const auto before = listFolder (scratch.file ("out"));
    RunningTool tool (arguments, scratch.getFolder());
    // The loop polls every 5 ms, for up to 30 s, until the folder's listing differs from before,
    // meaning the tool has begun writing.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    while (listFolder (scratch.file ("out")) == before && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);
    ASSERT_NE (listFolder (scratch.file ("out")), before) << "the tool never started writing";

    tool.sendSignal (SIGINT);
    const auto run = tool.wait();
    EXPECT_EQ (run.exitCode, ExitCodes::interrupted) << run.errors;
    EXPECT_TRUE (run.errors.contains ("interrupted")) << run.errors;

    for (const auto& name : listFolder (scratch.file ("out")))
    {
        // A name starting with '.' is taken as a temporary file, and none may be left after the
        // interrupt.
        EXPECT_FALSE (name.startsWithChar ('.')) << "a temporary file was left: " << name;
        // Any other .wav left in the folder must be complete, holding all 960000 frames.
        if (name.endsWith (".wav") && name != "long3.wav")
        {
            EXPECT_EQ (readAudioFile (scratch.file ("out").getChildFile (name)).samples.getNumSamples(),
                       longSeconds * static_cast<int> (rate))
                << name;
        }
    }
    const auto earlier = scratch.file ("out/long3.wav").loadFileAsString();
    // If long3.wav was finished before the interrupt, it now starts with "RIFF" and the check is
    // skipped. Otherwise the earlier text must be there unchanged.
    if (!earlier.startsWith ("RIFF"))
    {
        EXPECT_EQ (earlier, "an earlier render");
    }
}
} // namespace
