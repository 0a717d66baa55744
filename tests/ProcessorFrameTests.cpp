// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

namespace
{
// Only an input and an output of the same set, mono or stereo, are accepted. Mismatched sets, 5.1,
// a disabled input and a layout with no input bus are all refused.
TEST (ProcessorFrame, AcceptsOnlyMatchingMonoOrStereo)
{
    NorrowAudioProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto surround = juce::AudioChannelSet::create5point1();

    struct Case
    {
        juce::AudioChannelSet in, out;
        bool accepted;
    };
    const Case cases[] = {{mono, mono, true},          {stereo, stereo, true},
                          {mono, stereo, false},       {stereo, mono, false},
                          {surround, surround, false}, {juce::AudioChannelSet::disabled(), stereo, false}};

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (makeLayout (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();

    // A layout with no input bus at all, which differs from the disabled input bus in the table
    // above.
    juce::AudioProcessor::BusesLayout noInput;
    noInput.outputBuses.add (stereo);
    EXPECT_FALSE (processor.isBusesLayoutSupported (noInput));
}

// Answers a host can ask for before it prepares the processor; none of them depend on audio having
// run.
TEST (ProcessorFrame, FixedAnswersToTheHost)
{
    NorrowAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "VEK Obelon Tube Compressor");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

    // Program indices out of range (-1 and 57) are treated like 0 and 1: the current program stays
    // 0 and every name is empty.
    for (const auto index : {0, 1, -1, 57})
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (index), "");
    }

    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    // A new instance reports two main input channels, so its default layout is stereo.
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    // A new instance is in mode -1, the mode the latency test expects to report 4 samples.
    EXPECT_EQ (processor.currentOsMode.load(), -1);
    EXPECT_EQ (processor.uiScale.load(), 1.0);
    EXPECT_EQ (processor.meterGainReductionDb.load(), 0.0f);

    // Declared after the processor, the editor is destroyed first, so it never outlives the
    // processor it belongs to.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (editor, nullptr);
}

// The output must be zeros before prepareToPlay and again after releaseResources. Each call gets a
// fresh copy of the same sine, so only the processor's state differs between runs.
TEST (ProcessorFrame, SilentBeforePrepareAndAfterRelease)
{
    NorrowAudioProcessor processor;
    auto input = makeSine (2, 512, 440.0, 48000.0, 0.5f);
    juce::MidiBuffer midi;

    auto block = input;
    processor.processBlock (block, midi);
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);

    processor.prepareToPlay (48000.0, 512);
    block = input;
    processor.processBlock (block, midi);
    EXPECT_GT (block.getMagnitude (0, 512), 0.0f);

    processor.releaseResources();
    // A mode change after release, applied with updateOversamplingMode, must not bring sound back.
    processor.currentOsMode = 1;
    processor.updateOversamplingMode();
    block = input;
    processor.processBlock (block, midi);
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
}

TEST (ProcessorFrame, NonFiniteInputIsTreatedAsSilence)
{
    auto processor = makeProcessor (2, -1);
    auto reference = makeProcessor (2, -1);

    auto input = makeSine (2, 4096, 220.0, 48000.0, 0.5f);
    auto poisoned = input;
    // NaN, +inf and -inf go to samples 100, 107 and 114, on channels 0, 1 and 0 (i % 2).
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    for (int i = 0; i < 3; ++i)
        poisoned.setSample (i % 2, 100 + i * 7, specials[i]);

    auto clean = input;
    // The reference input sets those same three samples to zero, so it is the only difference
    // between the two runs.
    for (int i = 0; i < 3; ++i)
        clean.setSample (i % 2, 100 + i * 7, 0.0f);

    const auto out = processInBlocks (*processor, poisoned, 256);
    const auto expected = processInBlocks (*reference, clean, 256);

    // ASSERT stops the test before a difference is taken over NaN or infinity.
    ASSERT_TRUE (allFinite (out));

    // Same audio as if those samples had been zero (the noise differs only far below -100 dB).
    EXPECT_LT (maxAbsDifference (out, expected), 1.0e-4f);
    EXPECT_TRUE (std::isfinite (processor->meterGainReductionDb.load()));
}

// Runs two seconds at 48 kHz, 96000 samples, with a single 1e20 spike on channel 0 at sample 4000,
// in mode -1 and in mode 1.
TEST (ProcessorFrame, OneHugeSampleLeavesTheOutputAndTheMeterWorking)
{
    constexpr int numSamples = 96000;
    constexpr int spikeAt = 4000;
    for (const auto mode : {-1, 1})
    {
        SCOPED_TRACE (testing::Message() << "mode " << mode);
        auto processor = makeProcessor (2, mode);
        auto reference = makeProcessor (2, mode);

        const auto input = makeSine (2, numSamples, 220.0, 48000.0, 0.5f);
        auto spiked = input;
        spiked.setSample (0, spikeAt, 1.0e20f);

        const auto out = processInBlocks (*processor, spiked, 512);
        ASSERT_TRUE (allFinite (out));

        // A second later the compressor works as if the sample had never come.
        const auto expected = processInBlocks (*reference, input, 512);
        // The comparison is given numSamples - 4800, which is 91200, long after the spike at 4000.
        EXPECT_LT (maxAbsDifference (out, expected, numSamples - 4800), 1.0e-4f);
        EXPECT_NEAR (processor->meterGainReductionDb.load(), reference->meterGainReductionDb.load(), 1.0e-3f);
        // More than 1 dB of gain reduction shows that the compressor is still compressing after
        // the spike.
        EXPECT_GT (processor->meterGainReductionDb.load(), 1.0f);
    }
}

TEST (ProcessorFrame, BlocksLongerThanTheOversamplerLimitAreProcessedWhole)
{
    // A block of more than three engine slices; one processor is prepared for that block size, and
    // the reference is prepared for 512.
    constexpr int longBlock = 3 * CompressorEngine::maxSliceSamples + 1000;
    for (const auto mode : {-1, 0, 1})
    {
        auto sliced = makeProcessor (2, mode, 48000.0, longBlock);
        auto small = makeProcessor (2, mode, 48000.0, 512);
        setParameter (*sliced, "mix", 0.0f);
        setParameter (*small, "mix", 0.0f);

        const auto input = makeSine (2, longBlock, 300.0, 48000.0, 0.4f);
        const auto whole = processInBlocks (*sliced, input, longBlock);
        const auto reference = processInBlocks (*small, input, 512);

        // Processing the long block whole must match processing the same audio in 512-sample
        // blocks, in each mode.
        EXPECT_LT (maxAbsDifference (whole, reference), 1.0e-6f) << "mode " << mode;
        // The final 1000 samples of channel 0 must have a magnitude above 0.5.
        EXPECT_GT (whole.getMagnitude (0, longBlock - 1000, 1000), 0.5f)
            << "the tail of the block was dropped";
    }
}
} // namespace
