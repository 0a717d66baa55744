// SPDX-License-Identifier: GPL-3.0-or-later
#include "torture/OutputBound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A fade between two signals as large as the input's peak, the largest the processor's fades can
// meet (two bypassed paths passing on two input samples of that size), rounds past the peak now
// and then. The torture's bound allows that, or the torture fails on the luck of its timing, and
// allows little more, or a real overshoot would go unseen.
TEST (TortureOutputBound, AllowsTheRoundingOfAFadeAndLittleMore)
{
    constexpr float peak = 1.0e30f;
    // Makeup at -60 dB and fully wet: the model's own limit is far below the input's peak.
    const OutputBound::Settings quiet{0.001f, 1.0f, 0.0f};
    OutputBound bound;
    bound.prepare (48000.0, quiet);
    juce::AudioBuffer<float> input (2, 64);
    input.clear();
    input.setSample (1, 10, -peak);
    const auto limit = bound.addBlock (input, 2, 64, quiet);

    // Not a power of two, so that the fade's two shares do not both come out exact.
    constexpr int steps = 100000;
    float largestFade = 0.0f;
    for (const float other : {peak, 0.75f * peak})
        for (int step = 0; step <= steps; ++step)
        {
            const auto s = static_cast<float> (step) / static_cast<float> (steps);
            largestFade = juce::jmax (largestFade, std::abs (other * (1.0f - s) + peak * s));
        }

    EXPECT_GT (largestFade, peak) << "no fade here rounds past the peak: the case below is not tested";
    EXPECT_LE (largestFade, limit);
    EXPECT_LE (limit, peak * (1.0f + 8.0f * std::numeric_limits<float>::epsilon()));
}
