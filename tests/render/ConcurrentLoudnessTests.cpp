// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConcurrentLoudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kRate = 48000.0;

// Loud and quiet stretches of a sine with a little noise, so that the gates, the range and the
// history all have something to read; `gain` tells the render's input and output apart.
void fill (juce::AudioBuffer<float>& block, juce::int64 position, int length, float gain)
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < length; ++i)
        {
            const auto n = position + i;
            const auto loud = (n / 60000) % 3 != 0;
            const auto hash = static_cast<unsigned> (n * 2 + channel) * 2654435761u;
            const auto noise = static_cast<float> (hash >> 16) / 65536.0f - 0.5f;
            const auto sine = static_cast<float> (std::sin (0.0571 * static_cast<double> (n) + channel));
            block.setSample (channel, i, gain * ((loud ? 0.5f : 0.02f) * sine + 0.01f * noise));
        }
}

void expectSameReading (const LoudnessReading& reading, const LoudnessMeter& direct)
{
    const auto expected = direct.getLoudness();
    EXPECT_EQ (reading.loudness.integratedLufs, expected.integratedLufs);
    EXPECT_EQ (reading.loudness.rangeLu, expected.rangeLu);
    EXPECT_EQ (reading.loudness.truePeakDbtp, expected.truePeakDbtp);
    EXPECT_EQ (reading.shortTerm, direct.getShortTermHistory());
}
} // namespace

// The render's meters on one thread or two, against the same meters fed directly in the render's
// blocks: many times more audio than the chunks hold, so the render waits for the meters again and
// again, and an output that starts later than the input, as when latency is compensated.
TEST (ConcurrentLoudness, ReadsTheSameAsMetersFedDirectly)
{
    constexpr int blockSize = 1000;
    constexpr int outputDelay = 37;
    constexpr juce::int64 total = 20 * 48000 + 123;
    ASSERT_GT (total, 4 * ConcurrentLoudness::chunkFrames * ConcurrentLoudness::numChunks);

    struct Case
    {
        int channels, threads;
    };
    for (const auto [channels, threads] : {Case{1, 1}, Case{2, 1}, Case{2, 2}})
    {
        SCOPED_TRACE (testing::Message() << channels << " channels, " << threads << " threads");
        LoudnessMeter directInput (channels, kRate, true), directOutput (channels, kRate, true);
        ConcurrentLoudness concurrent (channels, kRate, true, threads);

        juce::AudioBuffer<float> block (channels, blockSize);
        for (juce::int64 position = 0; position < total; position += blockSize)
        {
            const auto length = static_cast<int> (std::min<juce::int64> (blockSize, total - position));
            fill (block, position, length, 1.0f);
            directInput.add (block, 0, length);
            concurrent.add (ConcurrentLoudness::Stream::input, block, 0, length);

            fill (block, position, length, 0.5f);
            const auto skipped =
                static_cast<int> (std::clamp<juce::int64> (outputDelay - position, 0, length));
            directOutput.add (block, skipped, length - skipped);
            concurrent.add (ConcurrentLoudness::Stream::output, block, skipped, length - skipped);
        }

        const auto readings = concurrent.finish();
        expectSameReading (readings.input, directInput);
        expectSameReading (readings.output, directOutput);
        // The streams were measured apart: the output is 6 dB down.
        EXPECT_NEAR (readings.input.loudness.integratedLufs - readings.output.loudness.integratedLufs, 6.02,
                     0.05);
        EXPECT_GT (readings.input.shortTerm.size(), 190u);
    }
}
