#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// How long a change of oversampling mode keeps the audio callback out. A second thread stands in for
// the audio thread: it polls the callback lock without blocking and times every stretch during which
// the lock was taken. The longest stretch is the worst wait an audio callback can meet.
namespace
{
using Clock = std::chrono::steady_clock;

class LockWatcher
{
public:
    explicit LockWatcher (const juce::CriticalSection& lockToWatch)
        : lock (lockToWatch)
        , thread ([this] { watch(); })
    {
    }

    ~LockWatcher()
    {
        running = false;
        thread.join();
    }

    // Waits until the watcher has seen the lock free once more, so that two holds in a row are
    // timed as two and the next one is timed from its start.
    void waitUntilSeenFree() const
    {
        const auto seen = timesSeenFree.load();
        while (timesSeenFree.load() == seen)
            std::this_thread::yield();
    }

    double longestHoldMicroseconds() const { return longestHoldNs.load() / 1000.0; }
    double totalHoldMicroseconds() const { return totalHoldNs.load() / 1000.0; }
    int holds() const { return holdCount.load(); }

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
            while (!lock.tryEnter())
                if (!running.load())
                    return;
            lock.exit();

            const auto held = std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - start);
            longestHoldNs = std::max (longestHoldNs.load(), static_cast<double> (held.count()));
            totalHoldNs = totalHoldNs.load() + static_cast<double> (held.count());
            ++holdCount;
        }
    }

    const juce::CriticalSection& lock;
    std::atomic<bool> running{true};
    std::atomic<int> timesSeenFree{0};
    std::atomic<double> longestHoldNs{0.0};
    std::atomic<double> totalHoldNs{0.0};
    std::atomic<int> holdCount{0};
    std::thread thread;
};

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
        processor.currentOsMode = modes[next];
        next = (next + 1) % 3;
        processor.updateOversamplingMode();
    }

    state.counters["longest_hold_us"] = watcher.longestHoldMicroseconds();
    state.counters["mean_hold_us"] = watcher.totalHoldMicroseconds() / std::max (watcher.holds(), 1);
    state.counters["holds_per_change"] = static_cast<double> (watcher.holds()) /
                                         static_cast<double> (std::max<int64_t> (state.iterations(), 1));
}
} // namespace

BENCHMARK (modeChangeLockHold)->MinTime (0.5);
