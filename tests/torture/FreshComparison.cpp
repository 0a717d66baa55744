// SPDX-License-Identifier: GPL-3.0-or-later
#include "FreshComparison.h"

#include "TortureSignal.h"
#include "support/Layouts.h"

#include <cstring>

// Replays a fixed reference input through plug-in instances in host-sized blocks and checks that a
// newly loaded instance, given a saved state, reproduces bit for bit an output recorded earlier.
// compareWithNewInstance loads the instance, restores the state, applies the layout, prepares,
// switches the host bypass off, processes the input, releases, and then compares every sample.
// FreshComparisonQueue is a small mutex-guarded FIFO: audio threads post comparisons, and the
// message thread takes them oldest first.
void FreshComparison::process (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio,
                               int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        // The block points into audio's own channel memory from start, so the plug-in's output
        // replaces the input in place. The last block may be shorter: 4096 samples in blocks of
        // 1000 give four blocks of 1000 and one of 96.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                        juce::jmin (blockSize, audio.getNumSamples() - start));
        instance.processBlock (block, midi);
    }
}

void FreshComparison::switchHostBypassOff (juce::AudioPluginInstance& instance)
{
    // JUCE 7's LV2 host saves the "enabled" port of an active plug-in as 0, so a restored state
    // disables it: switched on and off again, the host writes the port afresh. The instance learns
    // of it with the next block.
    if (auto* hostBypass = instance.getBypassParameter())
    {
        hostBypass->setValueNotifyingHost (1.0f);
        hostBypass->setValueNotifyingHost (0.0f);
    }
}

juce::AudioBuffer<float> FreshComparison::input (int numChannels, double rate)
{
    juce::AudioBuffer<float> audio (numChannels, inputSamples);
    TortureSignal::fillReference (audio, numChannels, inputSamples, rate);
    return audio;
}

juce::String FreshComparison::compareWithNewInstance (HostedPlugin::Host& host,
                                                      const juce::PluginDescription& description) const
{
    juce::String error;
    const auto fresh = host.load (description, sampleRate, blockSize, error);
    if (fresh == nullptr)
        return "a new instance did not load: " + error;

    fresh->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    if (!fresh->setBusesLayout (test_layouts::withChannels (channels)))
        return "a new instance refused the layout";
    fresh->prepareToPlay (sampleRate, blockSize);
    switchHostBypassOff (*fresh);
    auto audio = input (channels, sampleRate);
    process (*fresh, audio, blockSize);
    fresh->releaseResources();

    // Reads channels × inputSamples samples from output, so the recorded buffer must hold at least
    // that many.
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < inputSamples; ++i)
        {
            const auto expected = audio.getSample (channel, i);
            const auto actual = output.getSample (channel, i);
            // memcmp compares bit patterns, so 0.0 and -0.0 count as different, and NaNs with
            // identical bits count as equal, unlike with ==.
            if (std::memcmp (&expected, &actual, sizeof (float)) != 0)
                return instanceName +
                       " after a release and prepare differs from a new instance with its state (" +
                       juce::String (sampleRate) + " Hz, blocks of " + juce::String (blockSize) + ", " +
                       juce::String (channels) + " channels): channel " + juce::String (channel) +
                       " sample " + juce::String (i) + " is " + juce::String (actual, 9) +
                       ", a new instance gives " + juce::String (expected, 9);
        }
    return {};
}

void FreshComparisonQueue::post (FreshComparison comparison)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // When kMaxWaiting comparisons are already queued, the new one is destroyed here and never
    // reaches the message thread.
    if (waiting.size() < kMaxWaiting)
        waiting.push_back (std::move (comparison));
}

std::optional<FreshComparison> FreshComparisonQueue::take()
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (waiting.empty())
        return std::nullopt;
    // Moved out before pop_front, which destroys the front element.
    auto next = std::move (waiting.front());
    waiting.pop_front();
    return next;
}

bool FreshComparisonQueue::empty() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return waiting.empty();
}
