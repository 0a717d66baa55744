// SPDX-License-Identifier: GPL-3.0-or-later
// obelon-host-torture: loads the built VST3 and LV2 through JUCE's hosting and treats them the way
// no validator does, checking as it goes that nothing breaks. See docs/DEVELOPERS.md.

#include "AllocationTrap.h"
#include "AudioWorker.h"
#include "FreshComparison.h"
#include "HostedPlugin.h"
#include "TortureInstance.h"
#include "TortureLedger.h"

#include <iostream>
#include <memory>
#include <vector>

using HostedPlugin::Format;

namespace
{
constexpr int kAudioThreads = 2;
constexpr int kInstancesPerThread = 2;
constexpr double kDefaultSecondsPerInstance = 1.0;
constexpr juce::int64 kDefaultSeed = 1;
constexpr double kProbeSampleRate = 48000.0;
constexpr int kProbeBlockSize = 512;
constexpr int kMessageSliceMs = 10;
// Open long enough for the X events of its opening to be handled (see WindowCycler), closed for
// longer: while a window is open the plug-in's allocations are counted but not failed.
constexpr juce::uint32 kWindowOpenMs = 250;
constexpr juce::uint32 kWindowHiddenMs = 150;
constexpr juce::uint32 kWindowClosedMs = 400;

struct Options
{
    double secondsPerInstance = kDefaultSecondsPerInstance;
    juce::int64 seed = kDefaultSeed;
    std::vector<Format> formats{Format::vst3, Format::lv2};
    // `--no-lv2-windows` leaves the LV2's windows out, to tell a fault of the window from one of
    // the audio.
    bool lv2Windows = true;
};

void printUsage()
{
    std::cerr
        << "usage: obelon-host-torture [--seconds S] [--seed N] [--format vst3|lv2] [--no-lv2-windows]\n"
           "  --seconds S  seconds of audio each of the four instances processes per format (default "
        << kDefaultSecondsPerInstance << ")\n";
}

bool parseOptions (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        const auto hasValue = i + 1 < argc;
        if (argument == "--seconds" && hasValue)
            options.secondsPerInstance = juce::String (argv[++i]).getDoubleValue();
        else if (argument == "--seed" && hasValue)
            options.seed = juce::String (argv[++i]).getLargeIntValue();
        else if (argument == "--no-lv2-windows")
            options.lv2Windows = false;
        else if (argument == "--format" && hasValue)
        {
            const juce::String name (argv[++i]);
            options.formats = {name.equalsIgnoreCase ("lv2") ? Format::lv2 : Format::vst3};
        }
        else
            return false;
    }
    return options.secondsPerInstance > 0.0;
}

// Opens one instance's window after another on the message thread while the audio threads run.
//
// JUCE's XEmbedComponent, which holds a VST3 or LV2 window in the host's, answers an X configure
// event with a MessageManager::callAsync that keeps a plain pointer to itself (JUCE 7.0.5 and
// 8.0.12): deleted while such a call is queued, it crashes the host when the call runs. A window is
// therefore left open until the events of its opening have been handled, then hidden, and deleted
// once the events of that have been handled too; and an LV2 instance's window is closed this way
// before the instance is prepared, because JUCE's LV2 host rebuilds the view inside prepareToPlay
// (TortureInstance::closesWindowToPrepare).
class WindowCycler
{
public:
    WindowCycler (std::vector<std::unique_ptr<TortureInstance>>& tortured, TortureCounts& counters,
                  std::atomic<bool>& openFlag)
        : instances (tortured)
        , counts (counters)
        , windowOpen (openFlag)
    {
    }

    ~WindowCycler() { closeNow(); }

    // Closes what has to close even after a failure, so that no audio thread waits for ever.
    void update (bool mayOpen)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (editor != nullptr && editor->isVisible() && now - changedAt >= kWindowOpenMs)
            hide();
        else if (editor != nullptr && !editor->isVisible() && now - changedAt >= kWindowHiddenMs)
            close();
        else if (editor == nullptr && mayOpen && now - changedAt >= kWindowClosedMs)
            open();
    }

    // At the end, with the audio threads done: the usual way, open for its time, hidden, deleted.
    void closeNow()
    {
        while (editor != nullptr)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (kMessageSliceMs);
            update (false);
        }
    }

private:
    void hide()
    {
        editor->setVisible (false);
        changedAt = juce::Time::getMillisecondCounter();
    }

    void close()
    {
        editor.reset();
        shown->windowShowing = false;
        shown = nullptr;
        windowOpen = false;
        changedAt = juce::Time::getMillisecondCounter();
    }

    void open()
    {
        auto& instance = *instances[next++ % instances.size()];
        // Showing first, then allowed: an audio thread withdrawing the window at the same moment
        // either sees it showing and waits, or is seen here.
        instance.windowShowing = true;
        if (!instance.windowAllowed.load())
        {
            instance.windowShowing = false;
            return;
        }
        windowOpen = true;
        editor.reset (instance.plugin->createEditorIfNeeded());
        if (editor == nullptr)
        {
            instance.windowShowing = false;
            windowOpen = false;
            return;
        }
        shown = &instance;
        editor->setVisible (true);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        ++counts.windowOpenings;
        changedAt = juce::Time::getMillisecondCounter();
    }

    std::vector<std::unique_ptr<TortureInstance>>& instances;
    TortureCounts& counts;
    std::atomic<bool>& windowOpen;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    TortureInstance* shown = nullptr;
    size_t next = 0;
    juce::uint32 changedAt = 0;
};

void printReport (Format format, const TortureCounts& counts, double wallSeconds)
{
    const auto instanceCount = kAudioThreads * kInstancesPerThread;
    const auto audioSeconds = static_cast<double> (counts.audioMicroseconds.load()) / 1.0e6;
    std::cout
        << HostedPlugin::formatName (format) << ": " << instanceCount << " instances on " << kAudioThreads
        << " audio threads, " << counts.cycles << " prepare/release cycles (" << counts.layoutSwitches
        << " layout switches), " << counts.blocks << " blocks (" << counts.emptyBlocks << " empty), "
        << counts.parameterChanges << " parameter changes (" << counts.bypassChanges << " of a bypass), "
        << counts.stateSaves << " state saves, " << counts.stateRestores << " state restores ("
        << counts.modeChanges << " changing the mode), " << counts.windowOpenings << " window openings, "
        << counts.hostileSamples << " hostile input samples, "
        << juce::String (audioSeconds / instanceCount, 2) << " s of audio per instance ("
        << juce::String (audioSeconds, 2) << " s in all) in " << juce::String (wallSeconds, 1) << " s\n"
        << "  checked: " << counts.samplesChecked << " output samples finite and within the bound, "
        << counts.blocks
        << (AllocationTrap::countsPluginAllocations()
                ? " processBlock calls without the plug-in allocating beyond JUCE's known wrapper "
                  "allocations (while a window was open: " +
                      juce::String (counts.allocationsWithWindowOpen.load()) +
                      ", JUCE's message queue; logging JUCE's NaN assertion in Debug: " +
                      juce::String (counts.allocationsLoggingAssertions.load()) + "), "
                : " processBlock calls (allocations not counted: the sanitizer's allocator does not say "
                  "who allocates), ")
        << counts.freshComparisons
        << " instances after release and prepare equal to a new instance, bit for bit\n";
}

bool tortureFormat (HostedPlugin::Host& host, Format format, const Options& options)
{
    const auto name = juce::String (HostedPlugin::formatName (format));
    const auto description = host.describe (format);
    if (description.fileOrIdentifier.isEmpty())
    {
        std::cout << "FAILED: no " << name << " plug-in found\n";
        return false;
    }

    juce::String error;
    const auto binary = HostedPlugin::binaryUnderTest (format).getFullPathName();
    {
        const auto probe = host.load (description, kProbeSampleRate, kProbeBlockSize, error);
        if (probe == nullptr)
        {
            std::cout << "FAILED: " << name << " did not load: " << error << "\n";
            return false;
        }
        // The plug-in allocates its oversampler when prepared: the trap must see that.
        const auto watching = AllocationTrap::watch (binary.toRawUTF8());
        AllocationTrap::arm();
        probe->prepareToPlay (kProbeSampleRate, kProbeBlockSize);
        AllocationTrap::disarm();
        if (!watching || AllocationTrap::allocationsWhileArmed() == 0)
        {
            std::cout << "FAILED: allocation counter does not see the plug-in (" << binary << ")\n";
            return false;
        }
        probe->releaseResources();
    }

    std::vector<std::unique_ptr<TortureInstance>> instances;
    for (int i = 0; i < kAudioThreads * kInstancesPerThread; ++i)
    {
        auto plugin = host.load (description, kProbeSampleRate, kProbeBlockSize, error);
        if (plugin == nullptr)
        {
            std::cout << "FAILED: " << name << " did not load: " << error << "\n";
            return false;
        }
        instances.push_back (
            std::make_unique<TortureInstance> (name + " #" + juce::String (i + 1), std::move (plugin)));
        if (instances.back()->makeup == nullptr || instances.back()->mix == nullptr ||
            instances.back()->hostBypass == nullptr)
        {
            std::cout << "FAILED: " << name << " does not show Makeup, Mix and the host's bypass\n";
            return false;
        }
    }

    TortureCounts counts;
    TortureFailure failure;
    FreshComparisonQueue comparisons;
    std::atomic<bool> windowOpen{false};
    const auto started = juce::Time::getMillisecondCounterHiRes();
    {
        std::vector<std::unique_ptr<AudioWorker>> workers;
        std::atomic<int> running{kAudioThreads};
        for (int t = 0; t < kAudioThreads; ++t)
        {
            std::vector<TortureInstance*> own;
            for (int i = 0; i < kInstancesPerThread; ++i)
                own.push_back (instances[static_cast<size_t> (t * kInstancesPerThread + i)].get());
            workers.push_back (std::make_unique<AudioWorker> (
                AudioWorker::Shared{counts, failure, comparisons, format, windowOpen}, std::move (own),
                options.seed * 1000 + t + (format == Format::lv2 ? 500 : 0), options.secondsPerInstance));
        }

        WindowCycler windows (instances, counts, windowOpen);
        for (auto& worker : workers)
            worker->start ([&running] { --running; });

        const auto compareWaiting = [&]
        {
            while (auto comparison = comparisons.take())
            {
                if (const auto difference = comparison->compareWithNewInstance (host, description);
                    difference.isNotEmpty())
                    failure.report (difference);
                ++counts.freshComparisons;
            }
        };

        while (running.load() > 0)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (kMessageSliceMs);
            windows.update (!failure.happened() && (format != Format::lv2 || options.lv2Windows));
            compareWaiting();
        }
        windows.closeNow();
        for (auto& worker : workers)
            worker->join();
        if (!failure.happened())
            compareWaiting();
    }

    printReport (format, counts, (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0);
    if (failure.happened())
    {
        std::cout << "FAILED: " << failure.message() << "\n";
        return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    AllocationTrap::install();

    Options options;
    if (!parseOptions (argc, argv, options))
    {
        printUsage();
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    HostedPlugin::Host host;
    std::cout << "Torturing " << options.secondsPerInstance << " s of audio per instance and format, seed "
              << options.seed << "\n";

    for (const auto format : options.formats)
        if (!tortureFormat (host, format, options))
            return 1;

    std::cout << "All invariants held.\n";
    return 0;
}
