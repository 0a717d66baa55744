// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "OversamplingModeNames.h"
#include "ParameterSettings.h"
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

namespace
{
struct ParameterCase
{
    // The cases show that the option name is matched without case ("--NormalMode"). They also show
    // that spaces around a number are accepted, that a repeated option takes its last value, and
    // that a bare "--mix 80" reads as a fraction and is clamped to 1.0.
    std::vector<const char*> arguments;
    const char* id;
    // The raw parameter value in the parameter's own units, not normalised. For example,
    // "--threshold=-80" is clamped to the range's end, -60.
    float expected;
    // Whether the notes must contain the word "clamped". Snapping to the step, as 120.4 to 120 for
    // release, gives no note, while 0.04 for attack is clamped up to 0.1 with a note.
    bool clampNote;
};

// ParameterCase has no name, so gtest shows the case by its arguments, each followed by a space.
void PrintTo (const ParameterCase& c, std::ostream* os)
{
    for (const auto* argument : c.arguments)
        *os << argument << ' ';
}

juce::StringArray toArguments (const std::vector<const char*>& words)
{
    juce::StringArray arguments;
    for (const auto* word : words)
        arguments.add (word);
    return arguments;
}

// The command line read as the tool reads it, and its parameters set on a processor of their own.
juce::StringArray applyCommandLine (NorrowAudioProcessor& processor, const std::vector<const char*>& words)
{
    // The parser is given the processor's parameter ids, so an unknown "--name" is refused there.
    // apply returns the notes, such as the clamping messages.
    const auto options = parseCommandLine (toArguments (words), ParameterSettings::ids (processor));
    return ParameterSettings::apply (processor, options.parameters);
}

class ParameterOption : public ::testing::TestWithParam<ParameterCase>
{
};

// Each value lands in the parameter as the host would store it: clamped into the range (with a
// note), snapped to the step, and for "mix" read as a fraction or, with %, as a percentage.
TEST_P (ParameterOption, SetsTheHostParameter)
{
    const auto& c = GetParam();
    NorrowAudioProcessor processor;
    const auto notes = applyCommandLine (processor, c.arguments);

    // The notes are matched only on the word "clamped", so their exact wording is pinned only by
    // the end-to-end test below.
    EXPECT_EQ (notes.joinIntoString ("\n").contains ("clamped"), c.clampNote) << notes.joinIntoString ("\n");
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (c.id)->load(), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, ParameterOption, ::testing::Values (
    ParameterCase { { "--threshold", "-18" }, "threshold", -18.0f, false },
    ParameterCase { { "--threshold=-80" }, "threshold", -60.0f, true },
    ParameterCase { { "--ratio", "4" }, "ratio", 4.0f, false },
    ParameterCase { { "--ratio", "1e3" }, "ratio", 20.0f, true },
    ParameterCase { { "--attack", "0.04" }, "attack", 0.1f, true },
    ParameterCase { { "--release", "120.4" }, "release", 120.0f, false },
    ParameterCase { { "--makeup", " 2.5 " }, "makeup", 2.5f, false },
    ParameterCase { { "--mix", "0.8" }, "mix", 0.8f, false },
    ParameterCase { { "--mix", "80%" }, "mix", 0.8f, false },
    ParameterCase { { "--mix", "150%" }, "mix", 1.0f, true },
    ParameterCase { { "--mix", "-20%" }, "mix", 0.0f, true },
    ParameterCase { { "--mix", "80" }, "mix", 1.0f, true },
    ParameterCase { { "--bypass", "on" }, "bypass", 1.0f, false },
    ParameterCase { { "--NormalMode", "OFF" }, "normalMode", 0.0f, false },
    ParameterCase { { "--threshold", "-30", "--threshold", "-10" }, "threshold", -10.0f, false }));
// clang-format on

struct RefusedCase
{
    const char* name;
    std::vector<const char*> arguments;
    int exitCode;
    // Matched as a substring of the error message. "UnknownOptionLast" spells out the whole text,
    // pinning the listed parameter ids and their order.
    const char* message;
};

void PrintTo (const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedCommandLine : public ::testing::TestWithParam<RefusedCase>
{
};

// What the parser, the parameters and the mode names refuse, with the message the user reads.
TEST_P (RefusedCommandLine, ThrowsAUsageErrorNamingTheFault)
{
    const auto& c = GetParam();
    NorrowAudioProcessor processor;
    try
    {
        // These run in the same order as the tool: parse, then apply the parameters, then check
        // the mode name. So a case such as "UnknownMode" passes the parser and is refused only by
        // OversamplingModeNames.
        const auto options = parseCommandLine (toArguments (c.arguments), ParameterSettings::ids (processor));
        ParameterSettings::apply (processor, options.parameters);
        // The mode name is checked only when one was given.
        if (options.modeName.isNotEmpty())
            OversamplingModeNames::parse (options.modeName);
        // Reached only when no stage threw, which means the command line was accepted.
        ADD_FAILURE() << "accepted";
    }
    catch (const ToolError& error)
    {
        EXPECT_EQ (error.exitCode, c.exitCode);
        EXPECT_TRUE (error.message.contains (c.message)) << error.message;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, RefusedCommandLine, ::testing::Values (
    RefusedCase { "UnknownOption", { "--loudness", "9", "in.wav" }, ExitCodes::usage, "unknown option or parameter --loudness" },
    RefusedCase { "UnknownOptionLast", { "in.wav", "--foo" }, ExitCodes::usage, "unknown option or parameter --foo (parameters: threshold, ratio, attack, release, makeup, mix, normalMode, bypass; see --help)" },
    RefusedCase { "UnknownShortOption", { "-x", "in.wav" }, ExitCodes::usage, "unknown option -x" },
    RefusedCase { "FlagWithAValue", { "--float=yes", "in.wav" }, ExitCodes::usage, "--float takes no value" },
    RefusedCase { "ValueIsNotANumber", { "--threshold", "loud", "in.wav" }, ExitCodes::usage, "--threshold takes a number, not 'loud'" },
    RefusedCase { "NumberWithJunk", { "--ratio=4x", "in.wav" }, ExitCodes::usage, "--ratio takes a number, not '4x'" },
    RefusedCase { "PercentOutsideMix", { "--makeup", "50%", "in.wav" }, ExitCodes::usage, "--makeup takes a number, not '50%'" },
    RefusedCase { "SwitchIsNotOnOrOff", { "--bypass", "maybe", "in.wav" }, ExitCodes::usage, "--bypass takes on or off, not 'maybe'" },
    RefusedCase { "UnknownMode", { "--mode", "ultra", "in.wav" }, ExitCodes::usage, "--mode must be one of normal|hd|hyper, not 'ultra'" },
    RefusedCase { "MissingValue", { "in.wav", "-o", "out.wav", "--ratio" }, ExitCodes::usage, "--ratio needs a value" },
    RefusedCase { "SeveralInputsOnePicture", { "in.wav", "five.wav", "--plot", "one.png" }, ExitCodes::usage, "with several inputs, --plot takes no file name" },
    RefusedCase { "JobsNotANumber", { "in.wav", "--jobs", "many" }, ExitCodes::usage, "--jobs takes a whole number from 1 to 256, not 'many'" },
    RefusedCase { "JobsBeyondTheLimit", { "in.wav", "--jobs=257" }, ExitCodes::usage, "--jobs takes a whole number from 1 to 256, not '257'" },
    RefusedCase { "PictureWithoutLoudness", { "in.wav", "--plot", "--no-loudness" }, ExitCodes::usage, "--plot draws the loudness, which --no-loudness leaves out" },
    RefusedCase { "KeyTwice", { "a.wav", "b.wav", "--key", "a.wav", "--key", "b.wav" }, ExitCodes::usage, "--key given twice: one key serves every input" },
    RefusedCase { "KeyWithoutAnInput", { "--key", "kick.wav" }, ExitCodes::usage, "--key keys an INPUT file: name one (the built-in demo takes no key)" },
    RefusedCase { "KeyWithoutAName", { "in.wav", "--key=" }, ExitCodes::usage, "--key needs a file name" }));
// clang-format on

// The tool itself, end to end: a clamped value is said on standard error, the render goes on, and
// the saved state holds the value as clamped.
TEST (RenderTool, ClampedParameterIsNotedAndRendered)
{
    constexpr double rate = 48000.0;
    ScratchFolder scratch;
    writeAudioFile (scratch.file ("in.wav"), makeProgramme (1, 480, rate), rate, AudioFileKind::wav16);

    // The run clamps one value and gives mix as a percentage, so the saved state must hold both
    // the clamped threshold and 0.8.
    const auto run =
        runTool ({"in.wav", "-o", "out.wav", "--threshold=-80", "--mix", "80%", "--save-state", "state.xml"},
                 scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;
    // The note gives the option as typed, then the range and the clamped value with one decimal
    // place.
    EXPECT_TRUE (run.errors.contains ("--threshold -80 is outside -60.0 to 0.0; clamped to -60.0"))
        << run.errors;
    EXPECT_EQ (readAudioFile (scratch.file ("out.wav")).samples.getNumSamples(), 480);

    juce::MemoryBlock document;
    ASSERT_TRUE (scratch.file ("state.xml").loadFileAsData (document));
    NorrowAudioProcessor processor;
    // A fresh processor reads the saved document, so the values checked below come only from
    // state.xml.
    processor.setStateInformation (document.getData(), static_cast<int> (document.getSize()));
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("threshold")->load(), -60.0f);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("mix")->load(), 0.8f);
}
} // namespace
