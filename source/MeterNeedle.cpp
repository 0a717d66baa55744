// SPDX-License-Identifier: GPL-3.0-or-later
#include "MeterNeedle.h"

#include "JuceCompat.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kDecay = 0.9f;
constexpr float kInputWeight = 0.20000005f; // 2 x (1 - 0.9) in single precision
constexpr float kRestAngle = 0.43633232f;   // +25 degrees: the printed 0
constexpr float kSweep = 1.0821041f;        // 62 degrees towards the left
constexpr float kFullScale = 20.0f;
} // namespace

void MeterNeedle::advance (float reading) noexcept
{
    auto next = value * kDecay + std::abs (reading) * kInputWeight;

    // A value too small to turn the needle off its rest is 0: falling towards 0 would otherwise take
    // several hundred frames more (through denormals) after the needle looks still.
    if (juce_compat::exactlyEqual (angleFor (next), kRestAngle))
        next = 0.0f;

    resting = juce_compat::exactlyEqual (next, value);
    value = next;
}

float MeterNeedle::angleFor (float value) noexcept
{
    if (value < 0.0f)
        return kRestAngle;

    return (std::min (value, kFullScale) * -kSweep) / kFullScale + kRestAngle;
}
