// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <sys/resource.h>

// How long a change of oversampling mode keeps the audio callback out. A second thread stands in for
// the audio thread: it polls the callback lock without blocking and times every stretch during which
// the lock was taken, which is the wait an audio callback arriving at that moment would meet. Holds
// shorter than one poll can go unseen, so holds_per_change falls below 1 when the holds are very short.
namespace
{
using Clock = std::chrono::steady_clock;

class LockWatcher
{
public:
    explicit LockWatcher (const juce::CriticalSection& lockToWatch)
        : lock (lockToWatch)
    {
        holdsNs.reserve (1 << 20);
        thread = std::thread ([this] { watch(); });
    }

    // Stops watching; the recorded holds may be read after this.
    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    ~LockWatcher() { stop(); }

    // Waits until the watcher has seen the lock free once more, so that two holds in a row are
    // timed as two and the next one is timed from its start.
    void waitUntilSeenFree() const
    {
        const auto seen = timesSeenFree.load();
        while (timesSeenFree.load() == seen)
            std::this_thread::yield();
    }

    std::vector<double>& holdsInNanoseconds() { return holdsNs; }
    int preempted() const { return preemptedCount; }

private:
    void watch()
    {
        while (running.load())
        {
            if (lock.tryEnter())
            {
                lock.exit();
                ++timesSeenFree;
                continue;
            }

            const auto start = Clock::now();
            const auto switchesBefore = involuntarySwitches();
            while (!lock.tryEnter())
                if (!running.load())
                    return;
            lock.exit();

            // Had the watcher itself been preempted, the stretch would include its own time off the CPU.
            if (involuntarySwitches() != switchesBefore)
                ++preemptedCount;
            else if (holdsNs.size() < holdsNs.capacity())
                holdsNs.push_back (std::chrono::duration<double, std::nano> (Clock::now() - start).count());
        }
    }

    static long involuntarySwitches()
    {
        rusage usage{};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_nivcsw;
    }

    const juce::CriticalSection& lock;
    std::atomic<bool> running{true};
    std::atomic<int> timesSeenFree{0};
    std::vector<double> holdsNs; // watcher thread only, until stop()
    int preemptedCount = 0;      // likewise
    std::thread thread;
};

double percentile (std::vector<double>& values, double fraction)
{
    if (values.empty())
        return 0.0;
    const auto index = static_cast<size_t> (fraction * static_cast<double> (values.size() - 1));
    std::nth_element (values.begin(), values.begin() + static_cast<std::ptrdiff_t> (index), values.end());
    return values[index];
}

// Each iteration switches to the next mode, NORMAL, HD, HYPER and round again, on a stereo instance.
void modeChangeLockHold (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    NorrowAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    const int modes[] = {OversamplingModes::normal, OversamplingModes::hd, OversamplingModes::hyper};
    int next = 0;

    LockWatcher watcher (processor.getCallbackLock());

    for (auto _ : state)
    {
        watcher.waitUntilSeenFree();
        processor.setOversamplingMode (modes[next]);
        next = (next + 1) % 3;
    }

    watcher.stop();
    auto& holds = watcher.holdsInNanoseconds();
    const auto changes = static_cast<double> (std::max<benchmark::IterationCount> (state.iterations(), 1));
    state.counters["hold_p50_us"] = percentile (holds, 0.5) / 1000.0;
    state.counters["hold_p99_us"] = percentile (holds, 0.99) / 1000.0;
    state.counters["hold_max_us"] = percentile (holds, 1.0) / 1000.0;
    state.counters["holds_per_change"] = static_cast<double> (holds.size()) / changes;
    state.counters["watcher_preempted"] = watcher.preempted();
}
} // namespace

BENCHMARK (modeChangeLockHold)->MinTime (0.5);
