// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessorTestHelpers.h"
#include "support/ProcessorState.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

// What hosts do around the audio: switch a plug-in off and on, ask its latency before they start it.
namespace
{
// A host that switches the plug-in off and on (an LV2 host's deactivate and activate, a VST3
// host's setProcessing) must hear what a new instance with the same state plays, sample for
// sample: once, about 10 ms of the audio from before came out again.
TEST (LifeCycle, AfterResetItPlaysExactlyAsANewInstance)
{
    struct Case
    {
        double rate;
        int mode;
        bool changeModeJustBefore; // the reset lands in the middle of a mode fade
        bool bypassed;
    };
    const Case cases[] = {{44100.0, -1, false, false}, {44100.0, 0, false, false}, {44100.0, 1, false, false},
                          {96000.0, -1, false, false}, {96000.0, 1, false, false}, {96000.0, 0, true, false},
                          {44100.0, 1, true, false},   {44100.0, -1, false, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message()
                      << c.rate << " Hz, mode " << c.mode << (c.changeModeJustBefore ? ", fading" : "")
                      << (c.bypassed ? ", bypassed" : ""));
        const auto numSamples = static_cast<int> (c.rate);
        auto input = makeSine (2, numSamples, 150.0, c.rate, 0.9f);

        auto processor =
            makeProcessor (2, c.changeModeJustBefore ? OversamplingModes::normal : c.mode, c.rate, 512);
        setParameter (*processor, "threshold", -30.0f);
        setParameter (*processor, "makeup", 3.0f);
        processInBlocks (*processor, input, 512);
        if (c.changeModeJustBefore)
        {
            processor->setOversamplingMode (c.mode);
            processInBlocks (*processor, makeSine (2, 300, 150.0, c.rate, 0.9f), 300);
        }
        setParameter (*processor, "bypass", c.bypassed ? 1.0f : 0.0f);

        processor->reset();
        const auto again = processInBlocks (*processor, input, 512);

        auto fresh = std::make_unique<NorrowAudioProcessor>();
        const auto state = processor_state::save (*processor);
        fresh->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        fresh->prepareToPlay (c.rate, 512);
        const auto expected = processInBlocks (*fresh, input, 512);

        EXPECT_EQ (maxAbsDifference (again, expected), 0.0f);
        EXPECT_EQ (processor->currentOsMode.load(), c.mode);
        EXPECT_EQ (processor->parameters.getRawParameterValue ("makeup")->load(), 3.0f);
    }
}

// Hosts set up their delay compensation from the latency before they first start the plug-in.
TEST (LifeCycle, TheLatencyIsTheModesFromTheStart)
{
    NorrowAudioProcessor fresh;
    EXPECT_EQ (fresh.getLatencySamples(), 4);

    for (const auto& [mode, latency] : {std::pair{1, 6}, std::pair{0, 6}, std::pair{-1, 4}, std::pair{7, 4}})
    {
        NorrowAudioProcessor restored;
        const auto document = "<PARAMETERS currentOsMode=\"" + juce::String (mode) + "\"/>";
        restored.setStateInformation (document.toRawUTF8(), static_cast<int> (document.getNumBytesAsUTF8()));
        EXPECT_EQ (restored.getLatencySamples(), latency)
            << "restored to mode " << mode << ", never prepared";

        NorrowAudioProcessor clicked;
        clicked.setOversamplingMode (mode);
        EXPECT_EQ (clicked.getLatencySamples(), latency) << "mode " << mode << " chosen, never prepared";
    }
}
} // namespace
