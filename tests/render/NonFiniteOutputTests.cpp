// SPDX-License-Identifier: GPL-3.0-or-later
#include "FiniteOutput.h"
#include "SignalStatistics.h"
#include "ToolError.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr int kFrames = 64;
constexpr double kRate = 48000.0;

struct BadSample
{
    int channel;
    int frame;
    float value;
};

struct NonFiniteCase
{
    const char* name;
    std::vector<BadSample> samples;
    juce::int64 expectedCount;
    juce::int64 expectedFirstFrame; // over both blocks the meter is given
};

void PrintTo (const NonFiniteCase& c, std::ostream* os)
{
    *os << c.name;
}

class NonFiniteSamples : public ::testing::TestWithParam<NonFiniteCase>
{
};

// Two blocks go through the meter, so that the first bad frame is counted across blocks and
// channels, and the finite peak stays what the finite samples say.
TEST_P (NonFiniteSamples, AreCountedFromTheFirstFrameThatHoldsOne)
{
    // The order of the case's samples does not matter: "MinusInfinityAndALaterNaN" lists frame 90
    // before frame 5 and still expects 5 as the first frame.
    const auto& c = GetParam();
    juce::AudioBuffer<float> first (2, kFrames);
    juce::AudioBuffer<float> second (2, kFrames);
    for (auto* buffer : {&first, &second})
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer->getWritePointer (channel), 0.25f, kFrames);

    // A frame counts over both blocks, from 0 to 2 * kFrames - 1: frames below kFrames go into the
    // first block, and the rest go into the second at frame % kFrames. For example, frame 90 is
    // written at index 26 of the second block.
    for (const auto& bad : c.samples)
        (bad.frame < kFrames ? first : second).setSample (bad.channel, bad.frame % kFrames, bad.value);

    LevelMeter meter;
    meter.add (first, 0, kFrames);
    meter.add (second, 0, kFrames);

    EXPECT_EQ (meter.getNonFiniteCount(), c.expectedCount);
    EXPECT_EQ (meter.getFirstNonFiniteFrame(), c.expectedFirstFrame);
    // Every finite sample is 0.25, so the peak must stay 0.25 even when an infinity was added:
    // non-finite samples must not reach the peak.
    EXPECT_FLOAT_EQ (meter.getPeak(), 0.25f);

    // checkFiniteOutput works only from the meter in result.output. It must pass when the count is
    // zero and throw ToolError otherwise.
    RenderResult result;
    result.output = meter;
    if (c.expectedCount == 0)
        EXPECT_NO_THROW (checkFiniteOutput (result, kRate));
    else
        EXPECT_THROW (checkFiniteOutput (result, kRate), ToolError);
}

constexpr auto kNaN = std::numeric_limits<float>::quiet_NaN();
// Negative infinity is built from this as -kInfinity and is counted like the others.
constexpr auto kInfinity = std::numeric_limits<float>::infinity();

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, NonFiniteSamples, ::testing::Values (
    NonFiniteCase { "AllFinite", {}, 0, -1 },
    NonFiniteCase { "NaNInTheFirstBlock", { { 0, 10, kNaN } }, 1, 10 },
    NonFiniteCase { "InfinityInTheSecondBlockOnTheRight", { { 1, kFrames + 3, kInfinity } }, 1, kFrames + 3 },
    NonFiniteCase { "MinusInfinityAndALaterNaN", { { 1, 90, kNaN }, { 0, 5, -kInfinity } }, 2, 5 },
    NonFiniteCase { "EarlierOnTheSecondChannel", { { 0, 40, kNaN }, { 1, 20, kNaN } }, 2, 20 }));
// clang-format on
} // namespace
