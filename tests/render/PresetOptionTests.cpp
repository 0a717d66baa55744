// SPDX-License-Identifier: GPL-3.0-or-later
#include "FactoryPresets.h"
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

namespace
{
// The fixture gives each test its own scratch folder holding in.wav, a one-channel float WAV of
// 4800 samples at 48 kHz (0.1 s) from makeProgramme, which the tool runs below read as their
// input.
class PresetOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeAudioFile (scratch.file ("in.wav"), makeProgramme (1, 4800, 48000.0), 48000.0,
                        AudioFileKind::wavFloat);
    }

    // Runs the tool with the scratch folder as its working directory, so relative names such as
    // "in.wav" and "saved.xml" resolve inside it; the exit code, standard output and standard
    // error come back in the ToolRun.
    ToolRun render (const juce::StringArray& arguments) const
    {
        return runTool (arguments, scratch.getFolder());
    }

    // Removed with everything in it when the fixture is destroyed, so no test sees files another
    // test left.
    ScratchFolder scratch;
};

TEST_F (PresetOptions, ListPresetsPrintsEveryFactoryPresetOnALineOfItsOwn)
{
    const auto run = render ({"--list-presets"});
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;

    juce::StringArray expected;
    for (const auto& preset : FactoryPresets::all())
        expected.add (preset.name);
    // trimEnd drops the final newline, so fromLines yields no empty last entry; the lines must
    // also come in the order FactoryPresets::all() gives.
    EXPECT_EQ (juce::StringArray::fromLines (run.output.trimEnd()), expected);
}

// The render starts from exactly the preset's document, under any spelling of its name, and
// options after it change only what they name.
TEST_F (PresetOptions, APresetIsTheStateTheRenderStartsFrom)
{
    // Dereferenced without a check, so this test needs "Drum Bus" to be among the factory presets.
    const auto& preset = *FactoryPresets::find ("Drum Bus");
    const auto document =
        juce::String::fromUTF8 (preset.document.data(), static_cast<int> (preset.document.size()));

    // The display name and its lower-case, hyphenated spelling must select the same preset and
    // save byte-identical state.
    for (const auto* name : {"Drum Bus", "drum-bus"})
    {
        const auto run = render ({"in.wav", "-o", "out.wav", "--preset", name, "--save-state", "saved.xml"});
        ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;
        EXPECT_EQ (scratch.file ("saved.xml").loadFileAsString(), document) << name;
    }

    const auto run = render (
        {"in.wav", "-o", "out.wav", "--preset", "Drum Bus", "--ratio", "3", "--save-state", "changed.xml"});
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;
    const auto changed = scratch.file ("changed.xml").loadFileAsString();
    // Putting the saved ratio back from 3.0 to 4.0 must give the preset's document exactly. That
    // proves --ratio changed only that one parameter, and that the preset stores its ratio as 4.0.
    EXPECT_EQ (changed.replace ("<PARAM id=\"ratio\" value=\"3.0\"/>", "<PARAM id=\"ratio\" value=\"4.0\"/>"),
               document);
}

TEST_F (PresetOptions, AnUnknownPresetOrAPresetWithAStateFileIsAWrongCommandLine)
{
    // Creates a.xml first, so the "choose one" case below is refused for combining --preset with
    // --state, not for a missing state file.
    ASSERT_EQ (render ({"in.wav", "-o", "out.wav", "--save-state", "a.xml"}).exitCode, ExitCodes::success);

    const std::pair<juce::StringArray, const char*> cases[]{
        {{"in.wav", "--preset", "Nothing Like It"}, "--list-presets shows them"},
        {{"in.wav", "--preset", "Drum Bus", "--state", "a.xml"}, "choose one"},
        {{"in.wav", "--preset"}, "--preset needs a value"},
    };
    for (const auto& [arguments, message] : cases)
    {
        const auto run = render (arguments);
        EXPECT_EQ (run.exitCode, ExitCodes::usage) << arguments.joinIntoString (" ");
        EXPECT_TRUE (run.errors.contains (message)) << run.errors;
        // A refused command line must leave this output file unwritten.
        EXPECT_FALSE (scratch.file ("in-obelon.wav").exists());
    }
}
} // namespace
