// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTestHelpers.h"

#include <gtest/gtest.h>

using namespace editor_testing;

namespace
{
// The editor inside a window on the desktop, the way a host shows it. These need an X display;
// EditorWindowsUnderXvfb runs them under Xvfb.
class EditorInAWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display; EditorWindowsUnderXvfb runs it under Xvfb";

        window.setSize (editor.getWidth(), editor.getHeight());
        window.addAndMakeVisible (editor);
        window.addToDesktop (0);
        window.setVisible (true);
        ASSERT_NE (editor.getPeer(), nullptr);
    }

    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor{processor};
    juce::Component window;
};

// Screen readers learn that the quality lamps are one choice of three from their radio group.
TEST_F (EditorInAWindow, TheQualityLampsAreRadioButtonsForScreenReaders)
{
    for (const auto* id : {Ids::normalLamp, Ids::hdLamp, Ids::hyperLamp})
    {
        auto* handler = child (editor, id).getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << id;
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::radioButton) << id;
    }
}

// The window's display refreshes reach the editor, and the first one wakes the resting needle. The
// refreshes come from JUCE's message loop, which a test can only run to its end: the loop never runs
// again in the process, so this runs alone (EditorMeterUnderXvfb sets OBELON_MESSAGE_LOOP_TEST).
TEST_F (EditorInAWindow, ADisplayRefreshWakesTheRestingNeedle)
{
    if (juce::SystemStats::getEnvironmentVariable ("OBELON_MESSAGE_LOOP_TEST", {}).isEmpty())
        GTEST_SKIP() << "ends JUCE's message loop for good; EditorMeterUnderXvfb runs it alone";

    editor.timerCallback();
    ASSERT_EQ (editor.getMeterTimerIntervalMs(), MeterNeedle::restingFrameMs);

    auto& messages = *juce::MessageManager::getInstance();
    struct Deadline final : juce::Timer
    {
        void timerCallback() override
        {
            stopTimer();
            passed = true;
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
        bool passed = false;
    } deadline;

    // A refresh counted here comes from the same window as the editor's, so by the second one the
    // editor has had at least one, whichever of the two JUCE calls first.
    int refreshes = 0;
    float needleValue = 0.0f;
    int timerInterval = 0;
    const juce::VBlankAttachment counter (&window,
                                          [&]
                                          {
                                              if (++refreshes != 2)
                                                  return;
                                              needleValue = editor.getNeedleValue();
                                              timerInterval = editor.getMeterTimerIntervalMs();
                                              messages.stopDispatchLoop();
                                          });

    processor.meterGainReductionDb.store (6.0f);
    deadline.startTimer (5000);
    messages.runDispatchLoop();

    ASSERT_FALSE (deadline.passed) << "no display refresh arrived in five seconds";
    EXPECT_GT (needleValue, 0.0f);
    EXPECT_EQ (timerInterval, MeterNeedle::movingFrameMs);
}
} // namespace
