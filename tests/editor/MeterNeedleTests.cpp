// SPDX-License-Identifier: GPL-3.0-or-later
#include "JuceCompat.h"
#include "MeterNeedle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace
{
bool same (float a, float b)
{
    return juce_compat::exactlyEqual (a, b);
}

// What the meter reads, frame after frame, and the value where the needle should come to rest.
struct Settling
{
    const char* name;
    std::function<float (int frame)> reading;
    float restingNear;
};

const Settling kSettlings[] = {
    {"no signal", [] (int) { return 0.0f; }, 0.0f},
    {"a steady 5 dB", [] (int) { return 5.0f; }, 10.0f},
    {"12 dB, then silence", [] (int frame) { return frame < 60 ? 12.0f : 0.0f; }, 0.0f},
    {"60 dB, beyond the scale", [] (int) { return 60.0f; }, 120.0f},
    {"a reading too small to show", [] (int) { return 1.0e-9f; }, 0.0f},
};

// The needle rests exactly when a frame no longer moves it; then no frame with the same reading moves
// it again, and the timer slows down.
TEST (MeterNeedle, RestsWhenAFrameNoLongerMovesItAndSlowsTheTimer)
{
    constexpr int maxFrames = 1000;

    for (const auto& settling : kSettlings)
    {
        SCOPED_TRACE (settling.name);
        MeterNeedle needle;
        EXPECT_FALSE (needle.isResting()) << "a new needle starts with the fast timer";
        EXPECT_EQ (needle.frameIntervalMs(), MeterNeedle::movingFrameMs);

        int frame = 0;
        for (; frame < maxFrames && !needle.isResting(); ++frame)
        {
            const auto before = needle.getValue();
            needle.advance (settling.reading (frame));
            EXPECT_EQ (needle.isResting(), same (needle.getValue(), before)) << "frame " << frame;
        }
        ASSERT_TRUE (needle.isResting()) << "still moving after " << maxFrames << " frames";
        EXPECT_NEAR (needle.getValue(), settling.restingNear, 1.0e-5f * (1.0f + settling.restingNear));
        EXPECT_EQ (needle.frameIntervalMs(), MeterNeedle::restingFrameMs);

        const auto value = needle.getValue();
        const auto angle = needle.getAngle();
        for (int more = 0; more < 100; ++more)
        {
            needle.advance (settling.reading (frame + more));
            ASSERT_TRUE (same (needle.getValue(), value) && same (needle.getAngle(), angle));
            ASSERT_TRUE (needle.isResting());
        }
    }
}

// A needle that has fallen to where the angle no longer changes rests there: 20 x 0.9^n leaves the
// rest angle for good within about six seconds of frames.
TEST (MeterNeedle, AFallingNeedleRestsOnceItLooksStill)
{
    MeterNeedle needle;
    for (int frame = 0; frame < 300; ++frame)
        needle.advance (10.0f);

    ASSERT_TRUE (needle.isResting()) << "at 20, the top of the scale";

    int frames = 0;
    auto angle = needle.getAngle();
    int lastMove = 0;
    do
    {
        needle.advance (0.0f);
        ++frames;
        if (!same (needle.getAngle(), angle))
            lastMove = frames;
        angle = needle.getAngle();
    } while (!needle.isResting() && frames < 1000);
    EXPECT_EQ (frames, lastMove + 1) << "rests on the first frame after the angle's last change";
    EXPECT_LT (frames, 200);
    EXPECT_TRUE (same (needle.getAngle(), MeterNeedle::angleFor (0.0f)));
}

// A window's meter in simulated time: a timer that runs at the interval the needle asks for (set
// again whenever it changes, as the editor does), refreshes of a display, and a meter that starts to
// move at a given moment. Times in microseconds.
struct SimulatedWindow
{
    explicit SimulatedWindow (long long refreshPeriod)
        : refreshPeriodUs (refreshPeriod)
        , nextRefreshUs (refreshPeriod > 0 ? refreshPeriod : std::numeric_limits<long long>::max())
    {
    }

    // Runs the timer and the refreshes until `endUs`; returns the first moment from `fromUs` on at
    // which a frame moved the needle, or -1.
    long long run (const std::function<float (long long)>& meter, long long endUs, long long fromUs = 0)
    {
        long long moved = -1;
        for (auto now = std::min (nextTimerUs, nextRefreshUs); now < endUs;
             now = std::min (nextTimerUs, nextRefreshUs))
        {
            const auto before = needle.getAngle();
            if (now == nextTimerUs)
            {
                ++timerFrames;
                nextTimerUs += timerIntervalMs * 1000LL;
                frame (meter (now), now);
            }
            if (now == nextRefreshUs)
            {
                nextRefreshUs += refreshPeriodUs;
                if (needle.isResting())
                    frame (meter (now), now);
            }
            if (moved < 0 && now >= fromUs && !same (needle.getAngle(), before))
                moved = now;
        }
        return moved;
    }

    MeterNeedle needle;
    int timerIntervalMs = MeterNeedle::movingFrameMs;
    int timerFrames = 0;

private:
    void frame (float reading, long long nowUs)
    {
        needle.advance (reading);
        if (needle.frameIntervalMs() != timerIntervalMs)
        {
            timerIntervalMs = needle.frameIntervalMs();
            nextTimerUs = nowUs + timerIntervalMs * 1000LL;
        }
    }

    long long refreshPeriodUs;
    long long nextRefreshUs;
    long long nextTimerUs = MeterNeedle::movingFrameMs * 1000LL;
};

TEST (MeterNeedle, TheTimerSlowsAtRestAndTheFirstMovementShowsWithinAFrameOf30Hz)
{
    constexpr long long second = 1000000;
    constexpr long long frameOf30Hz = second / 30;

    for (const auto refreshHz : {30, 60, 100, 144})
        for (const auto startMs : {3000, 3001, 3017, 3100, 3163, 3249})
        {
            SCOPED_TRACE (testing::Message()
                          << refreshHz << " Hz display, meter moves at " << startMs << " ms");
            SimulatedWindow window (second / refreshHz);
            const auto startUs = startMs * 1000LL;
            const auto meter = [startUs] (long long now) { return now < startUs ? 0.0f : 6.0f; };

            // Three seconds without signal: the needle rests and the timer runs at a few frames a second.
            EXPECT_EQ (window.run (meter, 3 * second), -1) << "the needle moved without a signal";
            EXPECT_TRUE (window.needle.isResting());
            EXPECT_LE (window.timerFrames, 3 * 1000 / MeterNeedle::restingFrameMs + 1);

            const auto moved = window.run (meter, startUs + second, startUs);
            ASSERT_GE (moved, startUs) << "the needle never moved";
            EXPECT_LE (moved - startUs, frameOf30Hz);
            EXPECT_EQ (window.timerIntervalMs, MeterNeedle::movingFrameMs) << "the timer runs fast again";
        }
}

// Where no display refreshes reach the window, the slow timer still notices the meter.
TEST (MeterNeedle, WithoutDisplayRefreshesTheRestingTimerNoticesTheMeter)
{
    constexpr long long second = 1000000;
    SimulatedWindow window (0);
    const auto startUs = 3 * second + 1234;
    const auto meter = [startUs] (long long now) { return now < startUs ? 0.0f : 6.0f; };

    EXPECT_EQ (window.run (meter, 3 * second), -1);
    const auto moved = window.run (meter, 5 * second, startUs);
    ASSERT_GE (moved, startUs);
    EXPECT_LE (moved - startUs, MeterNeedle::restingFrameMs * 1000LL);
}
} // namespace
