// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The gain-reduction meter's needle, and how often the window has to look at it.
//
// Each frame smooths the meter's reading into the needle's value. A frame that leaves the value as it
// was leaves it there for every later frame with the same reading: the needle rests. (The frames move
// the value monotonically towards where a steady reading puts it, so the needle always comes to rest.)
// A frame of a resting needle costs the window no more than a look at the meter: its timer slows down,
// and while the needle rests the window also takes a frame on every refresh of the display, which
// shows the first movement on the next refresh without a fast timer.
class MeterNeedle final
{
public:
    // About 30 frames a second while the needle moves.
    static constexpr int movingFrameMs = 33;
    // While it rests: only where no display refreshes reach the window does this pace the wake-up.
    static constexpr int restingFrameMs = 250;

    // One frame: moves the needle a tenth of the way towards twice the reading (gain reduction in dB).
    void advance (float reading) noexcept;

    bool isResting() const noexcept { return resting; }

    // How long the window's timer should wait for the next frame.
    int frameIntervalMs() const noexcept { return resting ? restingFrameMs : movingFrameMs; }

    float getValue() const noexcept { return value; }
    float getAngle() const noexcept { return angleFor (value); }

    // The angle in radians, clockwise from vertical, for a needle value: +25 degrees (the printed 0)
    // for 0, 62 degrees further left at 20 and above.
    static float angleFor (float value) noexcept;

private:
    float value = 0.0f;
    bool resting = false;
};
