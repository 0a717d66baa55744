// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientInstance.h"
#include "OversamplingModes.h"
#include "ProcessorTestHelpers.h"
#include "support/ParameterContract.h"

#include <gtest/gtest.h>

using namespace AaxRegistration;
using namespace testing_helpers;

namespace
{
// The latency checks below expect 4 samples in NORMAL and 6 once oversampling is on.
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 256;
constexpr int kNormalLatency = 4;
constexpr int kOversampledLatency = 6;

// A reference dynamic_cast throws std::bad_cast if the client holds another processor type.
NorrowAudioProcessor& norrowOf (ClientInstance& instance)
{
    return dynamic_cast<NorrowAudioProcessor&> (instance.getProcessor());
}

TEST (AaxInstance, PublishesTheParametersThenTheClientsMasterBypass)
{
    // The processor's parameters, then the client's own bypass.
    struct Expected
    {
        const char* id;
        const char* name;
        const char* defaultText;
        bool isBoolean;
    };
    std::vector<Expected> expected;
    for (const auto& parameter : parameter_contract::inHostOrder)
        expected.push_back ({parameter.id, parameter.name, parameter.defaultText, parameter.isSwitch});
    // The client's bypass comes last, as a switch that reads "Off" by default.
    expected.push_back ({"MasterBypassID", "Master Bypass", "Off", true});

    ClientInstance instance;
    const auto controls = instance.getControls();
    // ASSERT, so that the loop below never indexes past the end of either vector.
    ASSERT_EQ (controls.size(), expected.size());
    for (size_t i = 0; i < controls.size(); ++i)
    {
        SCOPED_TRACE (expected[i].id);
        EXPECT_EQ (controls[i].id, expected[i].id);
        EXPECT_EQ (controls[i].name, expected[i].name);
        EXPECT_EQ (controls[i].defaultText, expected[i].defaultText);
        EXPECT_EQ (controls[i].isBoolean, expected[i].isBoolean);
    }
    EXPECT_EQ (instance.getControlValue ("MasterBypassID"), 0.0f);
}

// Copies the input, then processes the copy in place, 256 samples at a time, through blocks that
// refer to its channels; a final block shorter than 256 gets the remainder.
juce::AudioBuffer<float> runStereo (ClientInstance& instance, const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> output (input);
    for (int start = 0; start < output.getNumSamples(); start += kBlockSize)
    {
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start,
                                        juce::jmin (kBlockSize, output.getNumSamples() - start));
        instance.process (block);
    }
    return output;
}

// Largest difference between `output` and the input `delay` samples earlier. The first `delay`
// samples come from whatever ran before, so they are left out.
float distanceFromDelayedInput (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                                int delay)
{
    float worst = 0.0f;
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        for (int i = delay; i < input.getNumSamples(); ++i)
            worst = juce::jmax (
                worst, std::abs (output.getSample (channel, i) - input.getSample (channel, i - delay)));
    return worst;
}

// The control the test turns on, and the one that must stay at 0 throughout.
struct BypassCase
{
    const char* switched;
    const char* untouched;
};

class AaxBypassControls : public ::testing::TestWithParam<BypassCase>
{
};

// The host's bypass and the plug-in's own "bypass" parameter are two controls: each bypasses the
// sound (keeping the reported delay) without moving the other.
TEST_P (AaxBypassControls, EachBypassesTheSoundAloneAndLeavesTheOtherOff)
{
    ClientInstance instance;
    instance.getProcessor().setBusesLayout (
        makeLayout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
    instance.prepare (kSampleRate, kBlockSize);
    const auto input = makeSine (2, 4 * kBlockSize, 440.0, kSampleRate, 0.8f);

    // The sine at 0.8 is loud enough that the compressor moves it by more than 0.1 from the input
    // delayed by 4 samples.
    EXPECT_GT (distanceFromDelayedInput (input, runStereo (instance, input), kNormalLatency), 0.1f)
        << "unbypassed, the compressor changes a loud sine";

    // Either switch fades over 20 ms (960 samples here); one run of the input lets the fade pass.
    instance.setControlValue (GetParam().switched, 1.0f);
    EXPECT_EQ (instance.getControlValue (GetParam().switched), 1.0f);
    EXPECT_EQ (instance.getControlValue (GetParam().untouched), 0.0f);

    runStereo (instance, input);
    // Exact equality: bypassed, the output must be the input delayed by NORMAL's latency, bit for
    // bit.
    EXPECT_EQ (distanceFromDelayedInput (input, runStereo (instance, input), kNormalLatency), 0.0f);

    instance.setControlValue (GetParam().switched, 0.0f);
    runStereo (instance, input);
    EXPECT_GT (distanceFromDelayedInput (input, runStereo (instance, input), kNormalLatency), 0.1f);
}

// Each direction is run: host bypass with the parameter left off, and the parameter with the host
// bypass left off.
INSTANTIATE_TEST_SUITE_P (HostAndPlugin, AaxBypassControls,
                          ::testing::Values (BypassCase{"MasterBypassID", "bypass"},
                                             BypassCase{"bypass", "MasterBypassID"}));

TEST (AaxInstance, JuceChunkIsTheProcessorsStateAndRestoresIt)
{
    ClientInstance saved;
    // Controls take normalised values; the twin below sets −45 directly, so the test expects 0.25
    // on threshold to equal −45.
    saved.setControlValue ("threshold", 0.25f);
    saved.setControlValue ("mix", 0.5f);
    saved.setControlValue ("normalMode", 0.0f);
    norrowOf (saved).currentOsMode = OversamplingModes::hyper;
    norrowOf (saved).uiScale = 1.75;

    NorrowAudioProcessor twin;
    setParameter (twin, "threshold", -45.0f);
    setParameter (twin, "mix", 0.5f);
    setParameter (twin, "normalMode", 0.0f);
    twin.currentOsMode = OversamplingModes::hyper;
    twin.uiScale = 1.75;
    juce::MemoryBlock twinState;
    twin.getStateInformation (twinState);

    const auto chunk = saved.getChunk (ClientInstance::stateChunkId);
    // The chunk must be the very bytes the twin saves, not a wrapped or converted copy.
    EXPECT_EQ (chunk, twinState) << "exactly the bytes of getStateInformation";

    ClientInstance restored;
    // Before the restore the latency is NORMAL's; after it, hyper mode must have taken effect and
    // the latency must be 6.
    EXPECT_EQ (restored.getProcessor().getLatencySamples(), 4) << "NORMAL's, before any prepare or restore";
    ASSERT_TRUE (restored.setChunk (ClientInstance::stateChunkId, chunk));
    for (const auto& control : saved.getControls())
        EXPECT_EQ (restored.getControlValue (control.id), saved.getControlValue (control.id)) << control.id;
    EXPECT_EQ (norrowOf (restored).currentOsMode.load(), OversamplingModes::hyper);
    EXPECT_EQ (norrowOf (restored).uiScale.load(), 1.75);
    EXPECT_EQ (restored.getProcessor().getLatencySamples(), kOversampledLatency);
    // A restored instance saves the same chunk again, so the state survives a round trip.
    EXPECT_EQ (restored.getChunk (ClientInstance::stateChunkId), chunk);
}

TEST (AaxInstance, OnlyTheJuceChunkIsKnown)
{
    ClientInstance instance;
    EXPECT_EQ (instance.getChunkIds(), std::vector<FourCharCode>{fourCharCode ("juce")});
    // An unknown chunk ID is refused, and reading one gives an empty block.
    EXPECT_FALSE (instance.setChunk (fourCharCode ("elck"), juce::MemoryBlock ("<x/>", 4)));
    EXPECT_EQ (instance.getChunk (fourCharCode ("elck")).getSize(), 0u);
}
} // namespace
