// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HostedPlugin.h"

#include <deque>
#include <mutex>
#include <optional>

// A tortured instance's output for the fixed input right after a release and prepare, to be
// compared bit for bit with a new instance given the same state, sample rate, block size and layout.
struct FreshComparison
{
    juce::String instanceName;
    double sampleRate = 0.0;
    int blockSize = 0;
    int channels = 0;
    juce::MemoryBlock state;
    juce::AudioBuffer<float> output;

    // The fixed input, processed in blocks of blockSize.
    static constexpr int inputSamples = 4096;
    static void process (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, int blockSize);
    static juce::AudioBuffer<float> input (int channels, double sampleRate);
    // The host's own bypass belongs to the host, not to the state: both instances run with it off.
    static void switchHostBypassOff (juce::AudioPluginInstance& instance);

    // Runs on the message thread; returns an empty string when the outputs match.
    juce::String compareWithNewInstance (HostedPlugin::Host& host,
                                         const juce::PluginDescription& description) const;
};

// The audio threads hand comparisons to the message thread, which creates the new instances.
class FreshComparisonQueue
{
public:
    // Drops the comparison when enough are already waiting: the audio threads never wait for one.
    void post (FreshComparison comparison);
    std::optional<FreshComparison> take();
    bool empty() const;

private:
    static constexpr size_t kMaxWaiting = 4;
    mutable std::mutex mutex;
    std::deque<FreshComparison> waiting;
};
