// SPDX-License-Identifier: GPL-3.0-or-later
// The sidechain edition's processor: what the detector hears with the key bus and the Key switch,
// and that the plain edition stays as it was.
#include "JuceCompat.h"
#include "ProcessorCreation.h"
#include "ProcessorTestHelpers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace testing_helpers;

// 48 kHz with 480-sample blocks gives 10 ms blocks; 24000 samples is half a second, so each run is
// 50 blocks.
constexpr double kRate = 48000.0;
constexpr int kBlock = 480;
constexpr int kLength = 24000;
// Values written to the Key parameter. 0 selects Internal and 1 selects External, matching the
// choice order checked in TheEditionIsThePlainOnePlusTheKey.
constexpr float kInternal = 0.0f;
constexpr float kExternal = 1.0f;

// Every sound test below repeats across these three oversampling modes.
const int kModes[]{OversamplingModes::normal, OversamplingModes::hd, OversamplingModes::hyper};

juce::AudioProcessor::BusesLayout sidechainLayout (int mainChannels, int keyChannels)
{
    // The main bus comes from the shared helper. The key is always added as the second input bus,
    // so with zero key channels the bus still exists but is disabled, as when a host leaves it
    // unconnected.
    auto layout = test_layouts::withChannels (mainChannels);
    layout.inputBuses.add (keyChannels == 0 ? juce::AudioChannelSet::disabled()
                                            : test_layouts::channelSet (keyChannels));
    return layout;
}

std::unique_ptr<NorrowAudioProcessor> makeSidechain (int mainChannels, int keyChannels, int mode, float key)
{
    // The mode is set before prepareToPlay so that preparation is done for that mode. Threshold
    // -30 dB at ratio 8 means a -6 dBFS sine sits 24 dB over and asks for 21 dB of reduction.
    auto processor = std::make_unique<NorrowAudioProcessor> (Edition::sidechain);
    // EXPECT rather than ASSERT: a refused layout is reported, and the processor is still returned
    // for the run.
    EXPECT_TRUE (processor->setBusesLayout (sidechainLayout (mainChannels, keyChannels)));
    processor->setOversamplingMode (mode);
    setParameter (*processor, ParameterDefinitions::threshold.id, -30.0f);
    setParameter (*processor, ParameterDefinitions::ratio.id, 8.0f);
    setParameter (*processor, ParameterDefinitions::key.id, key);
    processor->prepareToPlay (kRate, kBlock);
    return processor;
}

// The main input followed by the key's channels, as a host lays out the buffer.
juce::AudioBuffer<float> withKey (const juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>& key)
{
    // The sample count is taken from main, so key must hold at least that many. For example, a
    // stereo main with a mono key gives three channels, with the key in channel 2.
    juce::AudioBuffer<float> both (main.getNumChannels() + key.getNumChannels(), main.getNumSamples());
    for (int channel = 0; channel < main.getNumChannels(); ++channel)
        both.copyFrom (channel, 0, main, channel, 0, main.getNumSamples());
    for (int channel = 0; channel < key.getNumChannels(); ++channel)
        both.copyFrom (main.getNumChannels() + channel, 0, key, channel, 0, main.getNumSamples());
    return both;
}

// RMS of the first `channels` channels over the last half, where the detector has settled.
float settledRms (const juce::AudioBuffer<float>& buffer, int channels)
{
    double sum = 0.0;
    // For 24000 samples the sum covers samples 12000 to 23999 of each channel. The divisor is the
    // channel count times 12000.
    const auto start = buffer.getNumSamples() / 2;
    for (int channel = 0; channel < channels; ++channel)
        for (int i = start; i < buffer.getNumSamples(); ++i)
            sum += buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return static_cast<float> (std::sqrt (sum / (channels * (buffer.getNumSamples() - start))));
}

// The comparison is bit-exact rather than tolerant, and covers only the first `channels` channels.
// It reads b at a's sample count, so b must be at least as long.
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channels)
{
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (!juce_compat::exactlyEqual (a.getSample (channel, i), b.getSample (channel, i)))
                return false;
    return true;
}

// Channel counts of the main bus and the key bus for one run. kWidths pairs mono and stereo in all
// four ways.
struct Widths
{
    int main;
    int key;
};
const Widths kWidths[]{{1, 1}, {1, 2}, {2, 1}, {2, 2}};

TEST (Sidechain, TheDetectorHearsTheKeyWhenExternal)
{
    const auto quiet = makeSine (2, kLength, 220.0, kRate, 0.01f); // -40 dBFS: under the threshold
    const auto loud = makeSine (2, kLength, 110.0, kRate, 0.5f);   // -6 dBFS: 24 dB over it
    // JUCE's buffers start with whatever the heap held: silence has to be written.
    auto silent = juce::AudioBuffer<float> (2, kLength);
    silent.clear();

    for (const auto mode : kModes)
        for (const auto widths : kWidths)
        {
            SCOPED_TRACE (juce::String ("mode ") + juce::String (mode) + ", main " +
                          juce::String (widths.main) + ", key " + juce::String (widths.key));
            // Both lambdas copy the first channels of a stereo source. This is why widths never
            // exceed 2.
            const auto mainOf = [&] (const juce::AudioBuffer<float>& source)
            {
                juce::AudioBuffer<float> part (widths.main, kLength);
                for (int channel = 0; channel < widths.main; ++channel)
                    part.copyFrom (channel, 0, source, channel, 0, kLength);
                return part;
            };
            const auto keyOf = [&] (const juce::AudioBuffer<float>& source)
            {
                juce::AudioBuffer<float> part (widths.key, kLength);
                for (int channel = 0; channel < widths.key; ++channel)
                    part.copyFrom (channel, 0, source, channel, 0, kLength);
                return part;
            };

            // A silent key on a loud main: nothing to compress, where Internal compresses.
            auto silentKeyed = makeSidechain (widths.main, widths.key, mode, kExternal);
            // External with a silent key. The loud main on its own must draw under 0.001 dB of
            // reduction.
            const auto unkeyed =
                processInBlocks (*silentKeyed, withKey (mainOf (loud), keyOf (silent)), kBlock);
            EXPECT_LT (silentKeyed->meterGainReductionDb.load(), 1.0e-3f);
            // The same input on Internal detects the -6 dBFS main itself.
            auto loudInternal = makeSidechain (widths.main, widths.key, mode, kInternal);
            const auto compressed =
                processInBlocks (*loudInternal, withKey (mainOf (loud), keyOf (silent)), kBlock);
            EXPECT_GT (loudInternal->meterGainReductionDb.load(), 15.0f);
            // A factor of 4 in RMS is about 12 dB, which the uncompressed output must exceed.
            EXPECT_GT (settledRms (unkeyed, widths.main), 4.0f * settledRms (compressed, widths.main));

            // A loud key on a quiet main: the key's reduction, on the main signal.
            auto internal = makeSidechain (widths.main, widths.key, mode, kInternal);
            // -40 dBFS is 10 dB under the threshold, so Internal leaves the quiet main almost
            // untouched. That output is the reference level for the drop below.
            const auto quietOut = processInBlocks (*internal, withKey (mainOf (quiet), keyOf (loud)), kBlock);
            EXPECT_LT (internal->meterGainReductionDb.load(), 0.01f);

            auto keyed = makeSidechain (widths.main, widths.key, mode, kExternal);
            const auto ducked = processInBlocks (*keyed, withKey (mainOf (quiet), keyOf (loud)), kBlock);
            // The meter is read after the last block, once the detector has settled on the loud
            // key.
            const auto reduction = keyed->meterGainReductionDb.load();
            // 24 dB over at 8:1 asks for 21 dB; the detector's RMS of a sine sits 3 dB below its peak.
            EXPECT_GT (reduction, 15.0f);
            EXPECT_LT (reduction, 22.0f);
            const auto drop = juce::Decibels::gainToDecibels (settledRms (ducked, widths.main) /
                                                              settledRms (quietOut, widths.main));
            // The output's level drop must match the metered reduction. For example, 18 dB of
            // reduction should bring the settled RMS about 18 dB down, within 1.5 dB.
            EXPECT_NEAR (drop, -reduction, 1.5f);
        }
}

TEST (Sidechain, KeyedByItselfOrWithoutAKeyItSoundsAsInternal)
{
    const auto music = makeSine (2, kLength, 97.0, kRate, 0.6f);
    for (const auto mode : kModes)
        for (const auto channels : {1, 2})
        {
            SCOPED_TRACE (juce::String ("mode ") + juce::String (mode) + ", channels " +
                          juce::String (channels));
            juce::AudioBuffer<float> main (channels, kLength);
            for (int channel = 0; channel < channels; ++channel)
                main.copyFrom (channel, 0, music, channel, 0, kLength);

            // This reference has the key bus disabled and the switch on Internal.
            auto reference = makeSidechain (channels, 0, mode, kInternal);
            const auto internal = processInBlocks (*reference, main, kBlock);

            // The plain edition has no Key parameter. With the same threshold and ratio, its
            // output must equal the sidechain edition's Internal output sample for sample.
            auto plain = makeProcessor (channels, mode);
            setParameter (*plain, ParameterDefinitions::threshold.id, -30.0f);
            setParameter (*plain, ParameterDefinitions::ratio.id, 8.0f);
            EXPECT_TRUE (sameSamples (processInBlocks (*plain, main, kBlock), internal, channels));

            // With the key carrying the main itself, External must feed the detector exactly what
            // Internal does.
            auto self = makeSidechain (channels, channels, mode, kExternal);
            EXPECT_TRUE (
                sameSamples (processInBlocks (*self, withKey (main, main), kBlock), internal, channels));

            // The key bus disabled: the switch on External changes nothing.
            auto absent = makeSidechain (channels, 0, mode, kExternal);
            EXPECT_TRUE (sameSamples (processInBlocks (*absent, main, kBlock), internal, channels));
        }
}

TEST (Sidechain, ANonFiniteKeyIsSilenceAndLeavesTheDetectorWorking)
{
    const auto main = makeSine (2, kLength, 97.0, kRate, 0.6f);
    auto key = makeSine (2, kLength, 55.0, kRate, 0.5f);
    // Both bad samples fall inside the first 480-sample block, on different channels.
    key.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    key.setSample (1, 200, std::numeric_limits<float>::infinity());

    auto processor = makeSidechain (2, 2, OversamplingModes::normal, kExternal);
    const auto output = processInBlocks (*processor, withKey (main, key), kBlock);
    EXPECT_TRUE (allFinite (output));
    // The reading comes at the end, so the detector has recovered after the bad samples. It still
    // compresses the -6 dBFS key by more than 10 dB.
    EXPECT_GT (processor->meterGainReductionDb.load(), 10.0f);
}

TEST (Sidechain, AcceptsAMonoOrStereoKeyOrNone)
{
    NorrowAudioProcessor processor (Edition::sidechain);
    for (const auto main : {1, 2})
    {
        // A mono or stereo main is accepted with no key, a mono key or a stereo key.
        for (const auto key : {0, 1, 2})
            EXPECT_TRUE (processor.checkBusesLayoutSupported (sidechainLayout (main, key)))
                << main << " main, " << key << " key";
        auto wide = sidechainLayout (main, 2);
        // A three-channel key bus must be refused.
        wide.inputBuses.getReference (1) = juce::AudioChannelSet::createLCR();
        EXPECT_FALSE (processor.checkBusesLayoutSupported (wide));
    }
    EXPECT_FALSE (processor.checkBusesLayoutSupported (test_layouts::layout (1, 2)));
}

TEST (Sidechain, TheEditionIsThePlainOnePlusTheKey)
{
    NorrowAudioProcessor plain;
    NorrowAudioProcessor sidechain (Edition::sidechain);

    EXPECT_EQ (plain.getBusCount (true), 1);
    EXPECT_EQ (plain.getParameters().size(), ParameterDefinitions::count);
    EXPECT_EQ (plain.getName(), "VEK Obelon Tube Compressor");

    // ASSERT, so that getBus (true, 1) below is never reached when the bus is missing.
    ASSERT_EQ (sidechain.getBusCount (true), 2);
    EXPECT_EQ (sidechain.getBus (true, 1)->getName(), "Sidechain");
    // Disabled by default, the edition starts out as the key-less case, which sounds as Internal.
    EXPECT_FALSE (sidechain.getBus (true, 1)->isEnabledByDefault());
    EXPECT_EQ (sidechain.getName(), "VEK Obelon Tube Compressor SC");
    ASSERT_EQ (sidechain.getParameters().size(), ParameterDefinitions::count + 1);
    // The Key parameter is expected last. The cast checks that it is a choice parameter.
    auto* key = dynamic_cast<juce::AudioParameterChoice*> (sidechain.getParameters().getLast());
    ASSERT_NE (key, nullptr);
    EXPECT_EQ (key->getParameterID(), "key");
    EXPECT_EQ (key->choices, juce::StringArray ("Internal", "External"));
    // Index 0 means a new instance starts on Internal.
    EXPECT_EQ (key->getIndex(), 0);

    // The edition's document is the plain one with one PARAM more.
    juce::MemoryBlock plainState, sidechainState;
    plain.getStateInformation (plainState);
    sidechain.getStateInformation (sidechainState);
    const auto plainXml = juce::parseXML (plainState.toString());
    const auto sidechainXml = juce::parseXML (sidechainState.toString());
    ASSERT_TRUE (plainXml != nullptr && sidechainXml != nullptr);
    auto* keyParam = sidechainXml->getChildByAttribute ("id", "key");
    ASSERT_NE (keyParam, nullptr);
    // Passing true deletes the removed element.
    sidechainXml->removeChildElement (keyParam, true);
    // Passing false means attribute order must match too. The rest of the document must equal the
    // plain one in content and in order.
    EXPECT_TRUE (plainXml->isEquivalentTo (sidechainXml.get(), false));
}

TEST (Sidechain, ProcessingWithAKeyNeverAllocates)
{
    const auto main = makeSine (2, 4096, 97.0, kRate, 0.6f);
    // A mono key alongside a stereo main.
    const auto key = makeSine (1, 4096, 55.0, kRate, 0.5f);
    auto processor = makeSidechain (2, 1, OversamplingModes::hd, kExternal);
    auto buffer = withKey (main, key);
    juce::MidiBuffer midi;
    // Warm up, then count, with the key switched on the way.
    processor->processBlock (buffer, midi);
    std::size_t allocations = 0;
    for (int round = 0; round < 8; ++round)
    {
        // Even rounds set Internal and odd rounds set External, so each direction of the switch is
        // counted four times. The parameter change happens before the counter exists, so only
        // processBlock is counted.
        setParameter (*processor, ParameterDefinitions::key.id, round % 2 == 0 ? kInternal : kExternal);
        const ScopedAllocationCounter counting;
        processor->processBlock (buffer, midi);
        // The count is read while the counter is still in scope, before it ends with the round.
        allocations += counting.getCount();
    }
    EXPECT_EQ (allocations, 0u);
}
} // namespace
