// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTestHelpers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace editor_testing;

namespace
{
// Sees every repaint the editor asks for, its children's included: JUCE hands each to the component's
// cached image before anything else. (It paints nothing: an editor holding it cannot be rendered.)
class RepaintRecorder final : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++repaints;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        ++repaints;
        lastArea = area;
        return true;
    }
    void releaseResources() override {}

    int repaints = 0;
    juce::Rectangle<int> lastArea;
};

// The editor's timer callback and display refreshes, called directly.
class MeterTimer : public ::testing::Test
{
protected:
    MeterTimer()
    {
        editor.setVisible (true); // an invisible component asks for no repaints at all
        editor.setCachedComponentImage (recorder);
    }

    // Drives the needle with the meter until a frame leaves it where it was, painting after each frame
    // as the host would.
    void settle (float reading)
    {
        processor.meterGainReductionDb.store (reading);
        juce::Image screen (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
        for (int frame = 0; frame < 1000 && editor.getMeterTimerIntervalMs() != MeterNeedle::restingFrameMs;
             ++frame)
        {
            editor.timerCallback();
            juce::Graphics g (screen);
            editor.paint (g);
        }
        ASSERT_EQ (editor.getMeterTimerIntervalMs(), MeterNeedle::restingFrameMs);
    }

    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor{processor};
    RepaintRecorder* recorder = new RepaintRecorder(); // owned by the editor
};

TEST_F (MeterTimer, SlowsAtRestAndThenRepaintsAndAllocatesNothing)
{
    EXPECT_EQ (editor.getMeterTimerIntervalMs(), MeterNeedle::movingFrameMs) << "a new window";

    processor.meterGainReductionDb.store (12.0f);
    for (int frame = 0; frame < 10; ++frame)
        editor.timerCallback();
    EXPECT_EQ (editor.getMeterTimerIntervalMs(), MeterNeedle::movingFrameMs) << "the needle moves";
    EXPECT_GT (recorder->repaints, 0);

    settle (0.0f);
    recorder->repaints = 0;
    std::size_t allocations = 0;
    {
        const ScopedAllocationCounter counter;
        for (int frame = 0; frame < 40; ++frame)
        {
            editor.timerCallback();
            for (int refresh = 0; refresh < 8; ++refresh)
                editor.displayRefreshed();
        }
        allocations = counter.getCount();
    }
    EXPECT_EQ (recorder->repaints, 0);
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (editor.getMeterTimerIntervalMs(), MeterNeedle::restingFrameMs);
}

TEST_F (MeterTimer, AtASteadyReadingTheNeedleRestsToo)
{
    settle (5.0f);
    recorder->repaints = 0;
    editor.timerCallback();
    editor.displayRefreshed();
    EXPECT_EQ (recorder->repaints, 0);
    EXPECT_NEAR (editor.getNeedleValue(), 10.0f, 1.0e-4f);
}

TEST_F (MeterTimer, TheFirstDisplayRefreshAfterTheMeterMovesRepaintsTheNeedleAndSpeedsTheTimerUp)
{
    settle (0.0f);
    recorder->repaints = 0;

    processor.meterGainReductionDb.store (6.0f);
    editor.displayRefreshed();
    EXPECT_GT (editor.getNeedleValue(), 0.0f);
    EXPECT_EQ (recorder->repaints, 1);
    EXPECT_EQ (recorder->lastArea, editor.getNeedleRepaintArea());
    EXPECT_TRUE (recorder->lastArea.intersects (editor.needleBounds (MeterNeedle::angleFor (0.0f))));
    EXPECT_EQ (editor.getMeterTimerIntervalMs(), MeterNeedle::movingFrameMs);

    // While it moves, the timer alone paces the frames: refreshes leave the smoothing alone.
    const auto value = editor.getNeedleValue();
    for (int refresh = 0; refresh < 5; ++refresh)
        editor.displayRefreshed();
    EXPECT_EQ (editor.getNeedleValue(), value);
    editor.timerCallback();
    EXPECT_GT (editor.getNeedleValue(), value);
}
} // namespace
