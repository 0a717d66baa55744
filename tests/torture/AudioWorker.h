// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FreshComparison.h"
#include "TortureInstance.h"
#include "TortureLedger.h"
#include "TortureSignal.h"

#include <functional>
#include <thread>
#include <vector>

// One audio thread of the torture: it drives its instances the way a host's audio callback and
// its session code would, and checks every block they return.
class AudioWorker
{
public:
    struct Shared
    {
        TortureCounts& counts;
        TortureFailure& failure;
        FreshComparisonQueue& comparisons;
        HostedPlugin::Format format;
        const std::atomic<bool>& windowOpen; // set by the message thread while a window exists
    };

    AudioWorker (Shared shared, std::vector<TortureInstance*> instances, juce::int64 seed,
                 double secondsPerInstance);
    ~AudioWorker();

    // Runs the torture on a thread of its own, then calls `finished` there.
    void start (std::function<void()> finished);
    void join();

private:
    void run();
    void runCycle();
    void prepare (TortureInstance& instance);
    void processBlock (TortureInstance& instance, TortureSignal& signal, int numSamples);
    void changeParameters (TortureInstance& instance);
    void saveAndRestoreState (TortureInstance& instance);
    void restoreNewDocument (TortureInstance& instance);
    void deliverPendingParameterChanges (TortureInstance& instance);
    void postFreshComparison (TortureInstance& instance);
    static void waitForStateCalls (const TortureInstance& instance);
    static void withdrawWindow (TortureInstance& instance);
    bool checkOutput (const TortureInstance& instance, int numSamples, float limit);
    std::size_t knownWrapperAllocations (TortureInstance& instance, int numSamples) const;
    bool blockHasNaN (int numSamples) const;

    Shared shared;
    std::vector<TortureInstance*> instances;
    std::vector<TortureSignal> signals;
    juce::Random random;
    double secondsToRun;
    double secondsRun = 0.0;
    bool lv2AssertsOnNaN;

    // Set per cycle, as a host's audio device would.
    double sampleRate = 0.0;
    int maxBlockSize = 0;
    int channels = 2;

    juce::AudioBuffer<float> input;
    juce::AudioBuffer<float> output;
    juce::MidiBuffer midi;
    std::thread thread;
};
