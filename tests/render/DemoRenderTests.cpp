// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

namespace
{
juce::String summaryLine (const ToolRun& run, const juce::String& label)
{
    for (const auto& line : juce::StringArray::fromLines (run.output))
        if (line.startsWith (label + " "))
            return line;
    return {};
}

// With no input the tool renders its own drums and bass into the current folder and says so.
TEST (DemoRender, WritesTheDemoIntoTheCurrentFolderWithASummary)
{
    ScratchFolder scratch;
    const auto run = runTool ({}, scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;

    const auto demo = scratch.file ("obelon-demo.wav");
    EXPECT_EQ (scratch.listing(), juce::StringArray ("obelon-demo.wav"));
    EXPECT_TRUE (summaryLine (run, "Wrote").endsWith (" " + demo.getFullPathName() + " (24-bit WAV)"))
        << run.output;

    const auto output = readAudioFile (demo);
    EXPECT_EQ (output.samples.getNumChannels(), 2);
    EXPECT_EQ (output.sampleRate, 48000.0);
    EXPECT_EQ (output.bitsPerSample, 24u);
    EXPECT_GE (output.samples.getNumSamples(), 3 * 48000);

    // Not silent, not clipped, and as loud as the summary says.
    const auto peak = output.samples.getMagnitude (0, output.samples.getNumSamples());
    EXPECT_GT (peak, 0.1f);
    EXPECT_LT (peak, 1.0f);
    const auto reportedPeakDb =
        summaryLine (run, "Output").fromFirstOccurrenceOf ("peak ", false, false).getFloatValue();
    EXPECT_NEAR (reportedPeakDb, juce::Decibels::gainToDecibels (peak), 0.06f) << run.output;

    for (const auto* label : {"Duration", "Input", "Gain reduction", "Speed"})
        EXPECT_TRUE (summaryLine (run, label).isNotEmpty()) << label << " missing from:\n" << run.output;
}

// The demo is generated from a fixed seed: every run renders the same input.
TEST (DemoRender, IsTheSameEveryTime)
{
    ScratchFolder scratch;
    const auto first = runTool ({"-o", "first.wav"}, scratch.getFolder());
    const auto second = runTool ({"-o", "second.wav"}, scratch.getFolder());
    ASSERT_EQ (first.exitCode, ExitCodes::success) << first.errors;
    ASSERT_EQ (second.exitCode, ExitCodes::success) << second.errors;
    EXPECT_EQ (summaryLine (first, "Input"), summaryLine (second, "Input"));
    EXPECT_TRUE (summaryLine (first, "Input").isNotEmpty());
}
} // namespace
