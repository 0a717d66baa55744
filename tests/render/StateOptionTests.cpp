// SPDX-License-Identifier: GPL-3.0-or-later
#include "OversamplingModes.h"
#include "ProcessorTestHelpers.h"
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "StateDocumentLimits.h"
#include "ToolError.h"
#include "support/ProcessorState.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 48000.0;

// Each test gets a fresh ScratchFolder with in.wav written by SetUp; render runs the tool inside
// that folder, so relative names such as "a.xml" land there, and restore reads a saved state back
// through the plug-in itself.
class StateOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeAudioFile (scratch.file ("in.wav"), makeProgramme (2, 9600, kRate), kRate,
                        AudioFileKind::wavFloat);
    }

    ToolRun render (const juce::StringArray& arguments) const
    {
        return runTool (arguments, scratch.getFolder());
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void; an unreadable file still marks the test failed.
    std::unique_ptr<NorrowAudioProcessor> restore (const juce::String& name) const
    {
        juce::MemoryBlock document;
        EXPECT_TRUE (scratch.file (name).loadFileAsData (document));
        auto processor = std::make_unique<NorrowAudioProcessor>();
        // setStateInformation takes an int size, hence the narrowing cast of the block's size.
        processor->setStateInformation (document.getData(), static_cast<int> (document.getSize()));
        return processor;
    }

    ScratchFolder scratch;
};

// A saved state holds the settings and the mode; loading it renders the same and saves the same bytes.
TEST_F (StateOptions, SavedStateRoundTrips)
{
    // The values are given in the tool's user forms: "35%" must be stored as the fraction 0.35 and
    // "off" as 0.
    const auto first =
        render ({"in.wav", "-o", "first.wav", "--float", "--threshold", "-20", "--ratio", "6.5", "--mix",
                 "35%", "--normalMode", "off", "--mode", "hyper", "--save-state", "a.xml"});
    // ASSERT stops the test here so restore never reads an a.xml that a failed run did not write;
    // the tool's stderr is printed with the failure.
    ASSERT_EQ (first.exitCode, ExitCodes::success) << first.errors;

    const auto saved = restore ("a.xml");
    EXPECT_FLOAT_EQ (processor_state::valueOf (*saved, "threshold"), -20.0f);
    EXPECT_FLOAT_EQ (processor_state::valueOf (*saved, "ratio"), 6.5f);
    EXPECT_FLOAT_EQ (processor_state::valueOf (*saved, "mix"), 0.35f);
    EXPECT_FLOAT_EQ (processor_state::valueOf (*saved, "normalMode"), 0.0f);
    EXPECT_EQ (saved->currentOsMode, OversamplingModes::hyper);

    // The second run takes every setting from a.xml alone, so its output and its saved document
    // show whether the state was carried over completely.
    const auto second =
        render ({"in.wav", "-o", "second.wav", "--float", "--state", "a.xml", "--save-state", "b.xml"});
    ASSERT_EQ (second.exitCode, ExitCodes::success) << second.errors;
    // Byte equality of the two documents shows that loading and saving again loses or changes
    // nothing.
    EXPECT_EQ (scratch.file ("b.xml").loadFileAsString(), scratch.file ("a.xml").loadFileAsString());
    // The audio is compared within kRenderNoiseFloor rather than exactly, since the two renders
    // need not be bit-identical.
    EXPECT_LT (testing_helpers::maxAbsDifference (readAudioFile (scratch.file ("first.wav")).samples,
                                                  readAudioFile (scratch.file ("second.wav")).samples),
               kRenderNoiseFloor);
}

// Options given with --state change only what they name.
TEST_F (StateOptions, OptionsOverrideTheLoadedState)
{
    ASSERT_EQ (
        render ({"in.wav", "-o", "out.wav", "--threshold", "-20", "--mode", "hd", "--save-state", "a.xml"})
            .exitCode,
        0);
    // Loads a.xml (threshold -20, mode hd) and overrides only ratio and mode; threshold must
    // therefore still come from the file.
    const auto run = render ({"in.wav", "-o", "out.wav", "--state", "a.xml", "--ratio", "3", "--mode",
                              "normal", "--save-state", "c.xml"});
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;

    const auto state = restore ("c.xml");
    EXPECT_FLOAT_EQ (processor_state::valueOf (*state, "threshold"), -20.0f);
    EXPECT_FLOAT_EQ (processor_state::valueOf (*state, "ratio"), 3.0f);
    EXPECT_EQ (state->currentOsMode, OversamplingModes::normal);
}
} // namespace

namespace
{
// A document the plug-in refuses to parse, from the fuzzer's finds or written out here.
struct UnparsableCase
{
    const char* name;
    // When null, the test writes `document` as the state file instead of copying from
    // OBELON_STATE_CORPUS.
    const char* corpusFile; // in the state fuzzer's corpus; nullptr: `document`
    std::string document;
    const char* reason;
};

// Makes gtest name each case by `name` in its output instead of dumping the struct's bytes.
void PrintTo (const UnparsableCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnparsableState : public ::testing::TestWithParam<UnparsableCase>
{
};

// These made JUCE's parser loop for ever or overflow its stack: the tool must refuse them before
// parsing, saying which rule the file breaks, within a few seconds, and write nothing.
TEST_P (UnparsableState, IsRefusedNamingTheRuleItBreaks)
{
    // Far below RunningTool's default 120 s: a parser hang is killed after 20 s and fails the
    // case.
    constexpr int timeoutMs = 20000;
    const auto& c = GetParam();
    ScratchFolder scratch;
    writeAudioFile (scratch.file ("in.wav"), makeProgramme (1, 480, kRate), kRate, AudioFileKind::wav16);
    // replaceWithData writes the bytes unchanged, so cases such as the raw UTF-8 in
    // NameOutsideAscii reach the tool exactly as given.
    if (c.corpusFile != nullptr)
        ASSERT_TRUE (juce::File (OBELON_STATE_CORPUS)
                         .getChildFile (c.corpusFile)
                         .copyFileTo (scratch.file ("state.xml")));
    else
        ASSERT_TRUE (scratch.file ("state.xml").replaceWithData (c.document.data(), c.document.size()));
    // Taken after the inputs are in place; comparing it at the end shows the refused run created
    // no out.wav or other file.
    const auto before = scratch.listing();

    // RunningTool is used directly rather than runTool so the shorter timeout applies.
    const auto run = RunningTool ({"in.wav", "--state", "state.xml", "-o", "out.wav"}, scratch.getFolder())
                         .wait (timeoutMs);
    EXPECT_EQ (run.exitCode, ExitCodes::fileProblem) << run.errors;
    EXPECT_TRUE (run.errors.contains ("cannot load the state '" +
                                      scratch.file ("state.xml").getFullPathName() + "': " + c.reason))
        << run.errors;
    EXPECT_EQ (scratch.listing(), before);
}

// PARAMETERS counts as the first level and the loops add depth - 1 <a> elements, so depth 33
// yields 33 levels; maxNestingDepth + 1 is therefore one level past the limit.
std::string nestedElements (int depth)
{
    std::string document = "<PARAMETERS>";
    for (int i = 1; i < depth; ++i)
        document += "<a>";
    for (int i = 1; i < depth; ++i)
        document += "</a>";
    return document + "</PARAMETERS>";
}

// Nested as the parser reads it, behind a quote it takes for an illegal character: 20 000 levels
// in 60 KB, which overflowed a 1 MiB stack.
std::string nestedBehindAStrayQuote()
{
    std::string document = "<PARAMETERS><x '>";
    for (int i = 0; i < 20000; ++i)
        document += "<a>";
    // No </a> closes the opened elements; the document only has to reach the depth check, not be
    // well-formed.
    return document + "'></PARAMETERS>";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, UnparsableState, ::testing::Values (
    UnparsableCase { "InstructionInAnElement", "found-instruction-in-element-hang", {}, "it holds a processing instruction (<?...?>) after the root element starts" },
    UnparsableCase { "InstructionInQuotes", "found-instruction-in-quotes-hang", {}, "it holds a processing instruction (<?...?>) after the root element starts" },
    UnparsableCase { "BrokenUtf8", "found-broken-utf8-hang", {}, "it is not well-formed UTF-8 text" },
    UnparsableCase { "SelfReferringEntity", nullptr,
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE PARAMETERS [<!ENTITY b \"&&b;\">]>\n<PARAMETERS>&b;</PARAMETERS>\n",
                     "it declares a document type or an entity (<!...>)" },
    UnparsableCase { "NestedTooDeeply", nullptr, nestedElements (StateDocumentLimits::maxNestingDepth + 1),
                     "its elements nest more than 32 levels deep" },
    UnparsableCase { "NestedBehindAStrayQuote", nullptr, nestedBehindAStrayQuote(), "its elements nest more than 32 levels deep" },
    UnparsableCase { "NameOutsideAscii", nullptr, "<PARAMETERS\xc3\x89/>", "a tag in it holds a character outside ASCII" }));
// clang-format on
} // namespace
