// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <mutex>

// What one format's run did, counted by every thread, and the first invariant it broke.
struct TortureCounts
{
    // All counters start at zero and are atomics, so the audio threads and the message thread can
    // add to them without a lock.
    std::atomic<std::int64_t> cycles{0};
    std::atomic<std::int64_t> layoutSwitches{0};
    std::atomic<std::int64_t> blocks{0};
    std::atomic<std::int64_t> emptyBlocks{0};
    std::atomic<std::int64_t> parameterChanges{0};
    std::atomic<std::int64_t> bypassChanges{0};
    std::atomic<std::int64_t> stateSaves{0};
    std::atomic<std::int64_t> stateRestores{0};
    std::atomic<std::int64_t> modeChanges{0};
    std::atomic<std::int64_t> hostileSamples{0};
    std::atomic<std::int64_t> samplesChecked{0};
    std::atomic<std::int64_t> freshComparisons{0};
    std::atomic<std::int64_t> windowOpenings{0};
    std::atomic<std::int64_t> allocationsWithWindowOpen{0};
    std::atomic<std::int64_t> allocationsLoggingAssertions{0};
    // printReport divides this total by the instance count for the per-instance figure.
    std::atomic<std::int64_t> audioMicroseconds{0}; // summed over the instances
};

// Records whether any thread broke an invariant and keeps the text of the first report only.
class TortureFailure
{
public:
    // Keeps the first report; later ones are consequences.
    void report (const juce::String& message)
    {
        // The lock makes the check of failed and the write of firstMessage one step, so two
        // threads reporting at once cannot both take the first slot.
        const std::lock_guard<std::mutex> lock (mutex);
        if (!failed.load())
            firstMessage = message;
        failed = true;
    }

    // Reads only the atomic, so loops can poll it without taking the mutex.
    bool happened() const noexcept { return failed.load(); }

    juce::String message() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return firstMessage;
    }

private:
    // Mutable so that the const message() can lock it while copying the string.
    mutable std::mutex mutex;
    std::atomic<bool> failed{false};
    juce::String firstMessage;
};
