// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderLimits.h"
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
constexpr int kStartTimeoutMs = 30000;
constexpr int kFirstSignalGraceMs = 300;
constexpr int kSecondSignalTimeoutMs = 5000;

class SecondSignal : public ::testing::TestWithParam<int>
{
};

// The first Ctrl-C or SIGTERM only asks the run to stop between blocks; a run stuck elsewhere
// ignores it. The second ends the program at once, and its temporary file goes with it.
TEST_P (SecondSignal, EndsAStuckRunAndRemovesItsTemporaryFile)
{
    ScratchFolder scratch;
    const auto before = scratch.listing();
    RunningTool probe ({"out.wav"}, scratch.getFolder(), OBELON_INTERRUPTION_PROBE);

    const auto deadline = juce::Time::getMillisecondCounter() + kStartTimeoutMs;
    while (scratch.listing() == before && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);
    ASSERT_NE (scratch.listing(), before) << "the probe never made its temporary file";

    probe.sendSignal (GetParam());
    juce::Thread::sleep (kFirstSignalGraceMs);
    ASSERT_TRUE (probe.isRunning()) << "the first signal should only raise the flag";

    probe.sendSignal (GetParam());
    const auto run = probe.wait (kSecondSignalTimeoutMs);
    EXPECT_EQ (run.exitCode, ExitCodes::interrupted) << run.errors;
    EXPECT_EQ (scratch.listing(), before);
}

INSTANTIATE_TEST_SUITE_P (RenderTool, SecondSignal, ::testing::Values (SIGINT, SIGTERM));

// A batch on the most workers --jobs allows, each holding its output and its picture, and the
// saved state: the second Ctrl-C removes every one of their temporary files.
TEST (RenderTool, SecondSignalRemovesAsManyFilesAsABatchHolds)
{
    constexpr int mostHeld = RenderLimits::maxJobs * RenderLimits::pendingFilesPerJob + 1;
    ScratchFolder scratch;
    RunningTool probe ({"out.wav", juce::String (mostHeld)}, scratch.getFolder(), OBELON_INTERRUPTION_PROBE);

    const auto deadline = juce::Time::getMillisecondCounter() + kStartTimeoutMs;
    while (scratch.listing().size() < mostHeld && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);
    ASSERT_EQ (scratch.listing().size(), mostHeld) << "the probe never made its temporary files";

    probe.sendSignal (SIGINT);
    juce::Thread::sleep (kFirstSignalGraceMs);
    probe.sendSignal (SIGINT);
    const auto run = probe.wait (kSecondSignalTimeoutMs);
    EXPECT_EQ (run.exitCode, ExitCodes::interrupted) << run.errors;
    EXPECT_EQ (scratch.listing().size(), 0) << scratch.listing()[0] << " and others were left";
}
} // namespace
