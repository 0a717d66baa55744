// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompressorReference.h"
#include "OversamplingModes.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace testing_helpers;

namespace
{
// 20·log10(1.678804) ≈ 4.50 dB: the fixed output gain that follows the model in these comparisons.
constexpr float kOutputGain = 1.678804f;
constexpr int kBypassFadeSamples = 960; // 20 ms at 48 kHz

// A JUCE polyphase IIR half-band oversampler with 2^stages factor, max quality and integer
// latency, so its latency rounds exactly to whole samples. It is sized for blocks of up to 8192
// and reset so it starts from silence.
std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampler (int channels, size_t stages)
{
    auto oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        static_cast<size_t> (channels), stages, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
        true, true);
    oversampler->initProcessing (8192);
    oversampler->reset();
    return oversampler;
}

// The mode handed to the processor and the number of 2x stages it should use.
struct ModeCase
{
    int mode;
    size_t expectedStages;
};

void PrintTo (const ModeCase& c, std::ostream* os)
{
    *os << "mode " << c.mode;
}

class EveryMode : public ::testing::TestWithParam<ModeCase>
{
};

// The processor's output equals JUCE's oversampler wrapped around the double-precision reference
// model at the expected factor, followed by +4.5 dB. Modes outside -1..1 run at 2x.
TEST_P (EveryMode, ProcessorMatchesReferencePipelineAtTheModesFactor)
{
    // The processor and the reference pipeline run the same 480-sample block boundaries, so
    // per-block state matches.
    const auto [mode, stages] = GetParam();
    constexpr int blockSize = 480;
    constexpr int numBlocks = 40;
    constexpr double rate = 48000.0;

    auto processor = makeProcessor (2, mode, rate, blockSize);
    setParameter (*processor, "threshold", -30.0f);
    setParameter (*processor, "ratio", 6.0f);
    setParameter (*processor, "attack", 2.0f);
    setParameter (*processor, "release", 80.0f);
    setParameter (*processor, "makeup", 3.0f);
    setParameter (*processor, "mix", 0.9f);

    auto input = makeSine (2, blockSize * numBlocks, 150.0, rate, 0.8f);
    // The first 8000 samples are scaled by 0.1, so the detector sees a jump in level and goes
    // through an attack.
    for (int i = 0; i < input.getNumSamples(); ++i)
        input.applyGain (i, 1, i < 8000 ? 0.1f : 1.0f);

    const auto output = processInBlocks (*processor, input, blockSize);

    auto oversampler = makeOversampler (2, stages);
    // These values repeat the parameters set on the processor above.
    CompressorReference reference ({rate, -30.0, 6.0, 2.0, 80.0, 3.0, 0.9});
    juce::Random unusedNoise (1);
    auto expected = input;
    double lastBlockReduction = 0.0;

    for (int start = 0; start < expected.getNumSamples(); start += blockSize)
    {
        auto block =
            juce::dsp::AudioBlock<float> (expected).getSubBlock (static_cast<size_t> (start), blockSize);
        // Upsamples the block of `expected` in place; the reference then runs at the oversampled
        // rate.
        auto up = oversampler->processSamplesUp (block);
        std::vector<std::vector<double>> channels (2);
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < up.getNumSamples(); ++i)
                channels[ch].push_back (up.getSample (static_cast<int> (ch), static_cast<int> (i)));

        // The reference works in place on the double copies, which are written back into the
        // oversampled block before downsampling.
        const auto reductions = reference.process (channels, unusedNoise);
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < up.getNumSamples(); ++i)
                up.setSample (static_cast<int> (ch), static_cast<int> (i),
                              static_cast<float> (channels[ch][i]));
        // Downsampling writes into `block`, which views `expected`, so `expected` ends up holding
        // the pipeline's output.
        oversampler->processSamplesDown (block);

        lastBlockReduction = 0.0;
        for (auto r : reductions)
            lastBlockReduction += r;
        // Mean reduction over the oversampled samples of the last block, the value the meter is
        // compared with.
        lastBlockReduction /= static_cast<double> (reductions.size());
        // One reduction per oversampled sample: for 3 stages, 480·8 = 3840.
        ASSERT_EQ (reductions.size(), blockSize * (size_t{1} << stages));
    }
    expected.applyGain (kOutputGain);

    EXPECT_LT (maxAbsDifference (output, expected), 2.0e-4f);
    EXPECT_GT (lastBlockReduction, 3.0) << "the signal should be compressed";
    // The meter must report the last block's mean reduction within 0.002 dB.
    EXPECT_NEAR (processor->meterGainReductionDb.load(), lastBlockReduction, 2.0e-3);
}

TEST_P (EveryMode, ReportsTheOversamplersLatencyAndBypassDelaysByIt)
{
    const auto [mode, stages] = GetParam();
    auto processor = makeProcessor (2, mode);

    // The reference latency comes from a JUCE oversampler built with the same stage count.
    const auto expectedLatency = juce::roundToInt (makeOversampler (2, stages)->getLatencyInSamples());
    EXPECT_EQ (processor->getLatencySamples(), expectedLatency);
    // One stage gives 4 samples of latency; the 2- and 3-stage modes both give 6.
    EXPECT_EQ (processor->getLatencySamples(), stages == 1 ? 4 : 6);
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);

    // A low tone with mix 0 is only delayed and scaled: find the delay from its phase.
    setParameter (*processor, "mix", 0.0f);
    constexpr double rate = 48000.0, frequency = 60.0;
    const auto input = makeSine (1, 48000, frequency, rate, 0.5f);
    juce::AudioBuffer<float> stereoInput (2, input.getNumSamples());
    stereoInput.copyFrom (0, 0, input, 0, 0, input.getNumSamples());
    stereoInput.copyFrom (1, 0, input, 0, 0, input.getNumSamples());
    const auto output = processInBlocks (*processor, stereoInput, 512);

    // A single-bin DFT at 60 Hz over the second half, past the start-up transient. atan2(cos sum,
    // sin sum) is each signal's phase.
    double inPhase[2] = {}, outPhase[2] = {};
    for (int i = 24000; i < 48000; ++i)
    {
        const auto w = juce::MathConstants<double>::twoPi * frequency * i / rate;
        inPhase[0] += stereoInput.getSample (0, i) * std::cos (w);
        inPhase[1] += stereoInput.getSample (0, i) * std::sin (w);
        outPhase[0] += output.getSample (0, i) * std::cos (w);
        outPhase[1] += output.getSample (0, i) * std::sin (w);
    }
    auto phaseLag = std::atan2 (inPhase[0], inPhase[1]) - std::atan2 (outPhase[0], outPhase[1]);
    // Dividing the phase lag by the radians per sample (2π·60/48000 ≈ 0.00785) gives the delay in
    // samples; 4 samples correspond to about 0.031 rad.
    const auto measuredDelay = phaseLag / (juce::MathConstants<double>::twoPi * frequency / rate);
    EXPECT_NEAR (measuredDelay, processor->getLatencySamples(), 0.5);

    // Bypass, once its fade has passed: exactly the input, shifted by the same latency.
    setParameter (*processor, "bypass", 1.0f);
    const auto bypassInput = makeSine (2, 2000, 997.0, rate, 0.3f);
    const auto bypassed = processInBlocks (*processor, bypassInput, 128);
    const auto latency = processor->getLatencySamples();
    // The first 960 samples (the fade) are skipped; after that the output must equal the input
    // exactly, shifted by the latency.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = kBypassFadeSamples; i < bypassInput.getNumSamples(); ++i)
            ASSERT_EQ (bypassed.getSample (ch, i), bypassInput.getSample (ch, i - latency)) << "sample " << i;
}

// With mix at 0 the model is out of the way: the output is the oversampler's round trip, +4.5 dB.
TEST_P (EveryMode, MixZeroIsTheOversamplerRoundTripTimesOutputGain)
{
    const auto [mode, stages] = GetParam();
    auto processor = makeProcessor (2, mode);
    setParameter (*processor, "mix", 0.0f);
    const auto input = makeSine (2, 4800, 1234.0, 48000.0, 0.6f);
    const auto output = processInBlocks (*processor, input, 480);

    auto expected = input;
    auto oversampler = makeOversampler (2, stages);
    // The same 480-sample blocks as the processor, with nothing done between up and down.
    for (int start = 0; start < expected.getNumSamples(); start += 480)
    {
        auto block = juce::dsp::AudioBlock<float> (expected).getSubBlock (static_cast<size_t> (start), 480);
        oversampler->processSamplesUp (block);
        oversampler->processSamplesDown (block);
    }
    expected.applyGain (kOutputGain);

    EXPECT_LT (maxAbsDifference (output, expected), 1.0e-6f);
}

// Modes 2 and -7 lie outside -1..1 and expect one stage. Names use the case index because gtest
// parameter names may contain only letters, digits and underscores, and a mode like -7 would bring
// a minus sign.
INSTANTIATE_TEST_SUITE_P (Modes, EveryMode,
                          ::testing::Values (ModeCase{-1, 1}, ModeCase{0, 2}, ModeCase{1, 3}, ModeCase{2, 1},
                                             ModeCase{-7, 1}),
                          [] (const auto& paramInfo)
                          {
                              return "Mode" + std::to_string (paramInfo.index) + "Stages" +
                                     std::to_string (paramInfo.param.expectedStages);
                          });

// Hosts restore states during playback (preset recall, undo). Restoring the state in use once
// rebuilt the oversampler, which cleared its filters and shifted a sine by 0.35: it must change
// nothing audible. A new channel count starts the engine afresh, as a prepare does.
TEST (Oversampling, RestoringAStateChangesOnlyWhatTheStateChanges)
{
    auto restored = makeProcessor (2, 0);
    auto uninterrupted = makeProcessor (2, 0);
    juce::MemoryBlock sameState;
    // The state is taken before any processing, so restoring it sets every value to what it
    // already is.
    restored->getStateInformation (sameState);

    const auto before = makeSine (2, 4800, 440.0, 48000.0, 0.4f);
    auto after = makeSine (2, 9600, 440.0, 48000.0, 0.4f);
    after.copyFrom (0, 0, after, 0, 4800, 4800); // continues the phase of `before`
    after.copyFrom (1, 0, after, 1, 4800, 4800);
    after.setSize (2, 4800, true);

    processInBlocks (*restored, before, 480);
    processInBlocks (*uninterrupted, before, 480);
    // Restored mid-stream, between two continuous halves of the sine.
    restored->setStateInformation (sameState.getData(), static_cast<int> (sameState.getSize()));

    // Exact equality with a processor that was never restored.
    EXPECT_EQ (maxAbsDifference (processInBlocks (*restored, after, 480),
                                 processInBlocks (*uninterrupted, after, 480)),
               0.0f);

    const juce::String hyper ("<PARAMETERS currentOsMode=\"1\"/>");
    restored->setStateInformation (hyper.toRawUTF8(), static_cast<int> (hyper.getNumBytesAsUTF8()));
    // currentOsMode 1 takes 6 samples of latency.
    EXPECT_EQ (restored->getLatencySamples(), 6);

    // After switching to mono, the same state is restored and the result must match a new mono
    // processor given that state.
    restored->setBusesLayout (makeLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono()));
    restored->setStateInformation (hyper.toRawUTF8(), static_cast<int> (hyper.getNumBytesAsUTF8()));
    auto fresh = makeProcessor (1, 1);
    fresh->setStateInformation (hyper.toRawUTF8(), static_cast<int> (hyper.getNumBytesAsUTF8()));
    const auto mono = makeSine (1, 4800, 440.0, 48000.0, 0.4f);
    EXPECT_EQ (maxAbsDifference (processInBlocks (*restored, mono, 480), processInBlocks (*fresh, mono, 480)),
               0.0f)
        << "the engine for one channel, from silence";
}

TEST (Oversampling, HostBypassAndBypassParameterShareTheDelayAndFreezeTheModel)
{
    auto processor = makeProcessor (2, 0);
    setParameter (*processor, "threshold", -40.0f);
    processInBlocks (*processor, makeSine (2, 4800, 200.0, 48000.0, 0.9f), 500);
    // The model must be compressing, so a frozen meter is distinguishable from one that simply has
    // nothing to report.
    ASSERT_GT (processor->meterGainReductionDb.load(), 1.0f);

    // The host's bypass fades to the delay line that the active path kept recording; from then on
    // a block is the input, delayed, and the model and its meter stand still.
    const auto fadeInput = makeSine (2, kBypassFadeSamples, 300.0, 48000.0, 0.5f);
    auto fade = fadeInput;
    juce::MidiBuffer midi;
    // The first bypassed block is exactly one fade long, so the fade is complete when it returns.
    processor->processBlockBypassed (fade, midi);
    const auto meter = processor->meterGainReductionDb.load();

    const auto input = makeSine (2, 960, 440.0, 48000.0, 0.5f);
    auto block = input;
    processor->processBlockBypassed (block, midi);
    const auto latency = processor->getLatencySamples();
    // The first `latency` samples of the next block are the last input samples of the fade block:
    // the delay line carries across blocks.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < latency; ++i)
            ASSERT_EQ (block.getSample (ch, i), fadeInput.getSample (ch, kBypassFadeSamples - latency + i))
                << "seam at " << i;
    // Past the seam, only channel 1 is compared with the delayed input.
    for (int i = latency; i < 960; ++i)
        ASSERT_EQ (block.getSample (1, i), input.getSample (1, i - latency));

    setParameter (*processor, "bypass", 1.0f);
    // A 0.01 sine would let the meter fall if the model ran; it must keep the value read after the
    // host's fade.
    processInBlocks (*processor, makeSine (2, 4800, 200.0, 48000.0, 0.01f), 480);
    EXPECT_EQ (processor->meterGainReductionDb.load(), meter);
}

namespace
{
// A second of `block`, bypassed by the host or by the bypass parameter (left on for the caller to
// switch off).
void bypassFor100Blocks (NorrowAudioProcessor& processor, const juce::AudioBuffer<float>& block, bool byHost)
{
    // For the host's bypass the parameter is held at 0, so only processBlockBypassed does the
    // bypassing.
    setParameter (processor, "bypass", byHost ? 0.0f : 1.0f);
    juce::MidiBuffer midi;
    for (int i = 0; i < 100; ++i)
    {
        auto bypassed = block;
        // The callback lock is held around each block, as a host's audio callback holds it.
        const juce::ScopedLock lock (processor.getCallbackLock());
        if (byHost)
            processor.processBlockBypassed (bypassed, midi);
        else
            processor.processBlock (bypassed, midi);
    }
}
} // namespace

// After a second of bypass on silence, switching back once played what the filters and the detector
// still held from before the bypass: a burst of about 70 samples at -5 to -8 dBFS.
TEST (Oversampling, LeavingBypassStartsTheActivePathFromSilence)
{
    for (const bool byHost : {false, true})
    {
        SCOPED_TRACE (byHost ? "the host's bypass" : "the bypass parameter");
        auto processor = makeProcessor (2, 1);
        setParameter (*processor, "threshold", -40.0f);
        processInBlocks (*processor, makeSine (2, 4800, 3000.0, 48000.0, 0.9f), 480);
        // A reduction above 10 dB, so any state left from before the bypass would be plain to
        // hear.
        ASSERT_GT (processor->meterGainReductionDb.load(), 10.0f);

        juce::AudioBuffer<float> silence (2, 480);
        silence.clear();
        bypassFor100Blocks (*processor, silence, byHost);
        setParameter (*processor, "bypass", 0.0f);

        const auto resumed = processInBlocks (*processor, silence, 480);
        // In the first 480 samples after leaving bypass, only noise below 1e-4 may appear.
        EXPECT_LT (resumed.getMagnitude (0, 480), 1.0e-4f) << "only the faint noise";
        // Exactly 0: the detector holds nothing from before the bypass.
        EXPECT_EQ (processor->meterGainReductionDb.load(), 0.0f) << "the detector starts from silence";
    }
}

// The makeup, threshold and mix ramps stand still through a full bypass with the model. Leaving a
// bypass during which the makeup went from +24 dB to -24 dB once faded in along the old ramp,
// starting at +24 dB: the fade-in peaked far above anything the settings allow.
TEST (Oversampling, LeavingBypassFadesInAtTheSettingsMadeDuringIt)
{
    // -12 dBFS, the limit that the fade-in after bypass must stay under.
    constexpr float inputPeak = 0.25f;
    for (const bool byHost : {false, true})
    {
        SCOPED_TRACE (byHost ? "the host's bypass" : "the bypass parameter");
        auto processor = makeProcessor (2, 0);
        setParameter (*processor, "makeup", 24.0f);
        const auto sine = makeSine (2, 480, 1000.0, 48000.0, inputPeak);
        processInBlocks (*processor, sine, 480);

        bypassFor100Blocks (*processor, sine, byHost);
        // Makeup is changed while still bypassed, before bypass is switched off.
        setParameter (*processor, "makeup", -24.0f);
        setParameter (*processor, "bypass", 0.0f);

        // The dry share fades out, the wet one (now some 30 dB below the input) fades in.
        const auto resumed = processInBlocks (
            *processor, makeSine (2, 2 * kBypassFadeSamples, 1000.0, 48000.0, inputPeak), 480);
        // Over two fade lengths, no sample may exceed the input peak.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LE (resumed.getMagnitude (ch, 0, resumed.getNumSamples()), inputPeak) << "channel " << ch;
    }
}

TEST (Oversampling, ModeChangesWhileAnotherThreadProcesses)
{
    auto processor = makeProcessor (2, -1);
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::atomic<bool> everyBlockFinite{true};

    std::thread audio (
        [&]
        {
            auto buffer = makeSine (2, 512, 1000.0, 48000.0, 0.7f);
            juce::MidiBuffer midi;
            while (running.load())
            {
                auto block = buffer;
                {
                    const juce::ScopedLock lock (processor->getCallbackLock());
                    processor->processBlock (block, midi);
                }
                if (!buffer_checks::allFinite (block))
                    everyBlockFinite = false;
                ++blocks;
            }
        });

    // Cycles -1, 0, 1; i = 59 gives 59 % 3 - 1 = 1, so the last mode set is 1, which has a latency
    // of 6.
    for (int i = 0; i < 60; ++i)
        processor->setOversamplingMode ((i % 3) - 1);

    // Waits until the audio thread has run at least 50 blocks, whether or not they overlapped the
    // changes.
    while (blocks.load() < 50)
        std::this_thread::yield();
    running = false;
    audio.join();

    EXPECT_TRUE (everyBlockFinite.load());
    EXPECT_EQ (processor->getLatencySamples(), 6);
}

// A lamp click on the message thread and a state restore on a host thread may change the mode at
// the same time: whichever comes last decides the mode, the latency the host hears of and the sound.
TEST (Oversampling, ConcurrentModeChangesEndInTheLastModeWithItsLatency)
{
    // Opposite impulses at sample 3 on the two channels, so a mismatch in either channel's path
    // shows up.
    const auto impulse = []
    {
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        buffer.setSample (0, 3, 0.5f);
        buffer.setSample (1, 3, -0.5f);
        return buffer;
    }();

    for (int round = 0; round < 20; ++round)
    {
        auto processor = makeProcessor (2, OversamplingModes::normal);
        std::atomic<bool> go{false};
        // Both threads spin on `go`, so their three calls each are as likely as possible to
        // interleave.
        const auto changeModes = [&processor, &go] (int first, int second, int last)
        {
            while (!go.load())
                std::this_thread::yield();
            for (const auto mode : {first, second, last})
                processor->setOversamplingMode (mode);
        };
        std::thread other (changeModes, OversamplingModes::hyper, OversamplingModes::normal,
                           OversamplingModes::hd);
        std::thread another (changeModes, OversamplingModes::hd, OversamplingModes::hyper,
                             OversamplingModes::normal);
        go = true;
        other.join();
        another.join();

        // Read after both threads have joined; the latency must match this mode, whichever thread
        // set it.
        const auto mode = processor->currentOsMode.load();
        EXPECT_EQ (processor->getLatencySamples(), CompressorEngine::latencyForMode (mode))
            << "round " << round;

        // After a reset the processor must sound exactly like a new one built in the mode it
        // reports.
        processor->reset();
        auto fresh = makeProcessor (2, mode);
        ASSERT_EQ (maxAbsDifference (processInBlocks (*processor, impulse, 256),
                                     processInBlocks (*fresh, impulse, 256)),
                   0.0f)
            << "round " << round << ", mode " << mode;
    }
}

TEST (Oversampling, SmallSignalGainIsAboutFourPointSevenDecibels)
{
    auto processor = makeProcessor (2, -1);
    setParameter (*processor, "threshold", 0.0f);
    // A -60 dBFS sine against a 0 dB threshold is far below the knee, so only the fixed gains act
    // on it.
    const auto input = makeSine (2, 48000, 500.0, 48000.0, 0.001f);
    const auto output = processInBlocks (*processor, input, 512);

    const auto gain = output.getRMSLevel (0, 24000, 24000) / input.getRMSLevel (0, 24000, 24000);
    // 1.02·1.00012·1.678804 ≈ 1.7126, the figure checked on the next line.
    EXPECT_NEAR (gain, 1.02f * 1.00012f * kOutputGain, 2.0e-3f);
    EXPECT_NEAR (gain, 1.7126f, 2.0e-3f);
}

TEST (Oversampling, SilenceWithWetSignalCarriesFaintNoiseOnly)
{
    for (const auto mix : {1.0f, 0.0f})
    {
        auto processor = makeProcessor (1, -1);
        setParameter (*processor, "mix", mix);
        juce::AudioBuffer<float> silence (1, 48000);
        silence.clear();
        const auto out = processInBlocks (*processor, silence, 512);
        const auto peak = out.getMagnitude (0, 0, 48000);
        // At mix 1, silence in gives noise out, below 1e-5; at mix 0 the output is exactly zero.
        if (mix > 0.0f)
        {
            EXPECT_GT (peak, 0.0f);
            EXPECT_LT (peak, 1.0e-5f);
        }
        else
            EXPECT_EQ (peak, 0.0f);
    }
}
} // namespace

namespace
{
// The vector oversampler stands in for JUCE's: through the whole engine, with the compressor
// working and a bypass and a mode change on the way, the output stays JUCE's within 2e-6.
TEST (Oversampling, TheEngineSoundsTheSameOnJucesOversamplerAndOnTheVectorOne)
{
    using Implementation = HalfBandOversampler::Implementation;
    // Threshold and ratio are set low enough that the default-level input is compressed.
    auto settings = ParameterDefinitions::defaultSettings();
    settings.thresholdDb = -30.0f;
    settings.ratio = 4.0f;

    for (const auto channels : {1, 2})
        for (const auto mode : {-1, 0, 1})
            for (const auto blockSize : {1, 7, 512, 3 * CompressorEngine::maxSliceSamples + 5})
            {
                const auto input =
                    makeSine (channels, 3 * CompressorEngine::maxSliceSamples + 99, 3100.0, 48000.0, 0.9f);
                juce::AudioBuffer<float> outputs[2];
                for (const auto implementation :
                     {Implementation::juce, HalfBandOversampler::fastestAvailable()})
                {
                    CompressorEngine engine;
                    engine.setMode (mode);
                    engine.prepare (48000.0, channels, implementation);
                    auto output = input;
                    for (int start = 0, block = 0; start < output.getNumSamples();
                         start += blockSize, ++block)
                    {
                        auto blockSettings = settings;
                        // Blocks that start between sample 2000 and 2999 are bypassed.
                        blockSettings.bypass = start >= 2000 && start < 3000 ? 1.0f : 0.0f;
                        // Every block from sample 4000 on asks for another mode: 1 goes to -1, the
                        // others go to 1.
                        if (start >= 4000)
                            engine.setMode (mode == 1 ? -1 : 1);
                        // A view into `output` at `start`; the last block is cut to the samples
                        // that remain.
                        juce::AudioBuffer<float> view (
                            output.getArrayOfWritePointers(), channels, start,
                            juce::jmin (blockSize, output.getNumSamples() - start));
                        engine.process (view, blockSettings);
                    }
                    // Slot 0 holds JUCE's result and slot 1 the fastest available
                    // implementation's.
                    outputs[implementation == Implementation::juce ? 0 : 1] = output;
                }
                EXPECT_LE (maxAbsDifference (outputs[0], outputs[1]), 2.0e-6f)
                    << channels << " channel(s), mode " << mode << ", blocks of " << blockSize;
            }
}
} // namespace
