// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

// A change of the quality mode while playing fades from the old mode's path to the new one's. It
// once swapped in fresh filters and a zero-filled delay: NORMAL to HYPER on a 0.5 sine gave
// 0.572 -0.000 -0.000 -0.000 0.000 0.006 0.073. ParameterStep (AutomationTests) holds every change
// to the click-free bar; these tests hold what comes around it.
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBypassFadeSamples = 960; // 20 ms

// Blocks of `blockSize`, cut short where a change comes, so that it lands on its sample.
juce::AudioBuffer<float>
processWithChanges (NorrowAudioProcessor& processor, const juce::AudioBuffer<float>& input, int blockSize,
                    const std::vector<std::pair<int, std::function<void()>>>& changes)
{
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples();)
    {
        auto end = juce::jmin (start + blockSize, output.getNumSamples());
        for (const auto& [at, change] : changes)
        {
            if (at == start)
                change();
            if (at > start && at < end)
                end = at;
        }
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start,
                                        end - start);
        processor.processBlock (block, midi);
        start = end;
    }
    return output;
}

// A mode chosen 256 samples into the bypass fade once ended the fade on the spot, a step of 0.433.
// The fade runs on to its end, and from then on the output is the input at the new latency.
TEST (ModeChange, ABypassFadeRunsToItsEndThroughAModeChange)
{
    for (const auto& [from, to] : {std::pair{-1, 1}, std::pair{1, -1}, std::pair{0, 1}})
    {
        SCOPED_TRACE (testing::Message() << "mode " << from << " to " << to);
        auto processor = makeProcessor (2, from, kRate, 480);
        constexpr int bypassAt = 9600;
        const auto input = makeSine (2, 4 * bypassAt, 300.0, kRate, 0.5f);
        const auto output =
            processWithChanges (*processor, input, 480,
                                {{bypassAt, [&] { setParameter (*processor, "bypass", 1.0f); }},
                                 {bypassAt + 256, [&] { processor->setOversamplingMode (to); }}});

        float largestStep = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = bypassAt - 4800; i < bypassAt + 4800; ++i)
                largestStep = std::max (largestStep,
                                        std::abs (output.getSample (ch, i) - output.getSample (ch, i - 1)));
        const auto sineStep =
            1.679f * 0.5f * static_cast<float> (juce::MathConstants<double>::twoPi * 300.0 / kRate);
        EXPECT_LT (largestStep, 1.2f * sineStep)
            << "a 300 Hz sine moves at most this far from one sample to the next";

        const auto latency = processor->getLatencySamples();
        EXPECT_EQ (latency, CompressorEngine::latencyForMode (to));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = bypassAt + 256 + kBypassFadeSamples; i < output.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - latency)) << "sample " << i;
    }
}

// The fade hands the detector over, so after it the compressor works as a new instance of the new
// mode does: the same output but for the noise floor, far below 1e-4.
TEST (ModeChange, AfterTheFadeItSoundsLikeANewInstanceOfTheNewMode)
{
    for (const auto& [from, to] : {std::pair{-1, 1}, std::pair{1, -1}, std::pair{-1, 0}, std::pair{0, -1}})
    {
        auto processor = makeProcessor (2, from, kRate, 512);
        auto fresh = makeProcessor (2, to, kRate, 512);
        for (auto* p : {processor.get(), fresh.get()})
        {
            setParameter (*p, "threshold", -30.0f);
            setParameter (*p, "ratio", 4.0f);
        }

        const auto input = makeSine (2, 48000, 220.0, kRate, 0.8f);
        const auto changed = processWithChanges (*processor, input, 512,
                                                 {{5120, [&] { processor->setOversamplingMode (to); }}});
        const auto expected = processInBlocks (*fresh, input, 512);
        EXPECT_LT (maxAbsDifference (changed, expected, 24000), 1.0e-4f) << "mode " << from << " to " << to;
        EXPECT_NEAR (processor->meterGainReductionDb.load(), fresh->meterGainReductionDb.load(), 1.0e-3f);
    }
}

// Lamps clicked in quick succession: each fade runs to its end before the next starts, and the
// last mode chosen is the one that plays.
TEST (ModeChange, QuickChangesEndInTheLastModeChosen)
{
    auto processor = makeProcessor (2, -1, kRate, 64);
    auto fresh = makeProcessor (2, 0, kRate, 64);
    const auto input = makeSine (2, 48000, 220.0, kRate, 0.3f);
    const auto changed = processWithChanges (*processor, input, 64,
                                             {{960, [&] { processor->setOversamplingMode (1); }},
                                              {1024, [&] { processor->setOversamplingMode (-1); }},
                                              {1088, [&] { processor->setOversamplingMode (0); }}});
    EXPECT_EQ (processor->getLatencySamples(), 6);
    const auto expected = processInBlocks (*fresh, input, 64);
    EXPECT_LT (maxAbsDifference (changed, expected, 24000), 1.0e-4f);
}
} // namespace
