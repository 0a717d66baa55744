// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioWorker.h"

#include "AllocationTrap.h"
#include "JuceCompat.h"
#include "ParameterDefinitions.h"
#include "support/Layouts.h"

#include <array>
#include <chrono>

namespace
{
constexpr std::array<double, 11> kSampleRates{8000.0,  11025.0,  22050.0,  44100.0,  48000.0, 88200.0,
                                              96000.0, 176400.0, 192000.0, 352800.0, 384000.0};
constexpr std::array<int, 9> kMaxBlockSizes{1, 2, 7, 32, 441, 512, 1024, 4096, 16384};
constexpr int kLargestBlock = kMaxBlockSizes.back();
constexpr int kMinCycleBlocks = 8;
constexpr int kMaxCycleBlocks = 48;
constexpr double kMaxCycleSeconds = 0.5;
// A state is saved and restored (or a new one restored) about once in this many blocks.
constexpr int kStateEveryBlocks = 6;
// Either bypass switches about once in this many parameter changes, so most blocks reach the model.
constexpr int kBypassRarity = 12;
constexpr int kMaxChangesPerBlock = 3;
// Stored modes: NORMAL, HD, HYPER, and a value no version wrote, which runs like NORMAL.
constexpr std::array<int, 4> kStoredModes{-1, 0, 1, 7};

// JUCE's LV2 wrapper asserts that its input holds no NaN, and a Debug build logs the assertion,
// which allocates: counted, not failed, in blocks fed a NaN.
#if JUCE_DEBUG
constexpr bool lv2AssertsOnNaNInDebug = true;
#else
constexpr bool lv2AssertsOnNaNInDebug = false;
#endif

template <typename Array>
auto pick (juce::Random& random, const Array& choices)
{
    return choices[static_cast<size_t> (random.nextInt (static_cast<int> (choices.size())))];
}

juce::String describeSample (float sample)
{
    return juce::String (sample, 9);
}

// VST3 wants its set-up and state calls on the message thread, as a host makes them: the audio
// thread waits for them like an audio callback a host has stopped.
template <typename Function>
void callOnMessageThreadAndWait (Function&& function)
{
    juce::WaitableEvent done;
    juce::MessageManager::callAsync (
        [&]
        {
            function();
            done.signal();
        });
    done.wait();
}
} // namespace

AudioWorker::AudioWorker (Shared sharedState, std::vector<TortureInstance*> tortured, juce::int64 seed,
                          double secondsPerInstance)
    : shared (sharedState)
    , instances (std::move (tortured))
    , random (seed)
    , secondsToRun (secondsPerInstance)
    , lv2AssertsOnNaN (lv2AssertsOnNaNInDebug && shared.format == HostedPlugin::Format::lv2)
    , input (2, kLargestBlock)
    , output (2, kLargestBlock)
{
    for (size_t i = 0; i < instances.size(); ++i)
        signals.emplace_back (seed * 31 + static_cast<juce::int64> (i));
}

AudioWorker::~AudioWorker()
{
    join();
}

void AudioWorker::start (std::function<void()> finished)
{
    thread = std::thread (
        [this, finished]
        {
            run();
            finished();
        });
}

void AudioWorker::join()
{
    if (thread.joinable())
        thread.join();
}

void AudioWorker::run()
{
    while (secondsRun < secondsToRun && !shared.failure.happened())
        runCycle();

    // Every instance, at the end: nothing of the torture may survive a release and prepare. (After
    // a failure too, the message thread finishes the state calls still waiting: they refer to
    // the instances.)
    for (auto* instance : instances)
        if (!shared.failure.happened())
            postFreshComparison (*instance);

    for (auto* instance : instances)
    {
        waitForStateCalls (*instance);
        callOnMessageThreadAndWait ([instance] { instance->plugin->releaseResources(); });
    }
    for (const auto& signal : signals)
        shared.counts.hostileSamples += signal.hostileSamples();
}

void AudioWorker::runCycle()
{
    sampleRate = pick (random, kSampleRates);
    maxBlockSize = random.nextBool() ? pick (random, kMaxBlockSizes) : 1 + random.nextInt (kLargestBlock);
    const auto monoAllowed = instances.front()->acceptsMono;
    const auto newChannels = monoAllowed && random.nextBool() ? 1 : 2;
    shared.counts.layoutSwitches += newChannels != channels ? 1 : 0;
    channels = newChannels;

    for (auto* instance : instances)
        prepare (*instance);
    // One instance a cycle is prepared again, with its own state, and compared with a new one.
    postFreshComparison (*instances[static_cast<size_t> (shared.counts.cycles.load()) % instances.size()]);
    ++shared.counts.cycles;

    const auto blocks = kMinCycleBlocks + random.nextInt (kMaxCycleBlocks - kMinCycleBlocks + 1);
    double cycleSeconds = 0.0;
    for (int block = 0; block < blocks && cycleSeconds < kMaxCycleSeconds && !shared.failure.happened();
         ++block)
    {
        // Empty blocks, single samples, odd sizes and the largest size all happen.
        int numSamples = 0;
        switch (random.nextInt (5))
        {
            case 0:
                numSamples = random.nextInt (3) == 0 ? 0 : 1;
                break;
            case 1:
                numSamples = maxBlockSize;
                break;
            default:
                numSamples = (1 + random.nextInt (maxBlockSize)) | 1;
                numSamples = juce::jmin (numSamples, maxBlockSize);
                break;
        }

        for (size_t i = 0; i < instances.size() && !shared.failure.happened(); ++i)
        {
            auto& instance = *instances[i];
            changeParameters (instance);
            processBlock (instance, signals[i], numSamples);
            // After the block, so that the state saved holds the changes the block applied.
            if (random.nextInt (kStateEveryBlocks) == 0)
            {
                if (random.nextBool())
                    saveAndRestoreState (instance);
                else
                    restoreNewDocument (instance);
            }
        }

        const auto seconds = numSamples / sampleRate;
        cycleSeconds += seconds;
        secondsRun += seconds;
        shared.counts.audioMicroseconds +=
            static_cast<std::int64_t> (seconds * 1.0e6 * static_cast<double> (instances.size()));
    }
}

bool AudioWorker::blockHasNaN (int numSamples) const
{
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            if (std::isnan (input.getSample (channel, i)))
                return true;
    return false;
}

void AudioWorker::prepare (TortureInstance& instance)
{
    waitForStateCalls (instance);
    withdrawWindow (instance);
    callOnMessageThreadAndWait (
        [&]
        {
            auto& plugin = *instance.plugin;
            plugin.releaseResources();
            if (!plugin.setBusesLayout (test_layouts::withChannels (channels)))
                shared.failure.report (instance.name + " refused " + juce::String (channels) + " channels");
            plugin.prepareToPlay (sampleRate, maxBlockSize);
        });
    instance.windowAllowed = true;
    instance.bound.prepare (sampleRate, instance.boundSettings());
    instance.wrapperBufferSamples = maxBlockSize;
}

// The message thread closes the window (hidden first, deleted a little later), and opens none for
// the instance until it is allowed again.
void AudioWorker::withdrawWindow (TortureInstance& instance)
{
    if (!instance.closesWindowToPrepare)
        return;
    instance.windowAllowed = false;
    while (instance.windowShowing.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

void AudioWorker::waitForStateCalls (const TortureInstance& instance)
{
    while (instance.stateCallsInFlight.load() > 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

void AudioWorker::changeParameters (TortureInstance& instance)
{
    const auto& parameters = instance.plugin->getParameters();
    const auto changes = random.nextInt (kMaxChangesPerBlock + 1);
    for (int change = 0; change < changes; ++change)
    {
        auto* parameter = parameters[random.nextInt (parameters.size())];
        // Known by pointer: a host asks a VST3 controller for names on the message thread only.
        const auto isSwitch = parameter == instance.hostBypass || parameter == instance.pluginBypass;
        if (isSwitch && random.nextInt (kBypassRarity) != 0)
            continue;
        // A restore under way would overwrite the change at a moment the host cannot know.
        const auto setsLevel = parameter == instance.makeup || parameter == instance.mix;
        if (setsLevel && instance.stateCallsInFlight.load() > 0)
            continue;

        const auto value = isSwitch ? (random.nextBool() ? 1.0f : 0.0f) : random.nextFloat();
        parameter->setValueNotifyingHost (value);
        if (parameter == instance.makeup)
            instance.makeupValue = value;
        if (parameter == instance.mix)
            instance.mixValue = value;
        ++shared.counts.parameterChanges;
        shared.counts.bypassChanges += isSwitch ? 1 : 0;
    }
}

// The host's session code saves and restores on the message thread while the audio runs on.
void AudioWorker::saveAndRestoreState (TortureInstance& instance)
{
    ++instance.stateCallsInFlight;
    instance.stateCallPostedSinceLastBlock = true;
    juce::MessageManager::callAsync (
        [&instance, &counts = shared.counts]
        {
            instance.serialised (
                [&instance]
                {
                    juce::MemoryBlock state;
                    instance.plugin->getStateInformation (state);
                    instance.plugin->setStateInformation (state.getData(),
                                                          static_cast<int> (state.getSize()));
                });
            ++counts.stateSaves;
            ++counts.stateRestores;
            --instance.stateCallsInFlight;
        });
}

// A document as the processor writes it, with random settings and mode, inside the format's own
// state container: a restore that changes the mode rebuilds the oversampler.
void AudioWorker::restoreNewDocument (TortureInstance& instance)
{
    using namespace ParameterDefinitions;
    const auto newMode = pick (random, kStoredModes);

    juce::XmlElement root ("PARAMETERS");
    root.setAttribute ("currentOsMode", newMode);
    root.setAttribute ("uiScale", 1.0);
    juce::StringPairArray hostValues; // by name, as the host shows the parameters, normalised
    float makeupLevel = 0.0f, mixLevel = 0.0f;
    for (const auto& definition : inHostOrder)
    {
        const auto level = definition.kind != Kind::toggle ? random.nextFloat()
                           : juce::String (definition.id) == bypass.id
                               ? (random.nextInt (kBypassRarity) == 0 ? 1.0f : 0.0f)
                               : (random.nextBool() ? 1.0f : 0.0f);
        auto* element = root.createNewChildElement ("PARAM");
        element->setAttribute ("id", definition.id);
        // The document holds the values in the parameters' own units.
        element->setAttribute ("value",
                               definition.minimum + level * (definition.maximum - definition.minimum));
        hostValues.set (definition.name, juce::String (level));
        if (juce::String (definition.id) == makeup.id)
            makeupLevel = level;
        if (juce::String (definition.id) == mix.id)
            mixLevel = level;
    }

    ++instance.stateCallsInFlight;
    instance.stateCallPostedSinceLastBlock = true;
    juce::MessageManager::callAsync (
        [&instance, &counts = shared.counts, hostValues,
         hostState = HostedPlugin::hostStateCarrying (shared.format, root.toString())]
        {
            // JUCE's LV2 host keeps its own copies of the parameters, which a state holding only the
            // plug-in's document leaves as they were: the host sets them as its session would hold
            // them, before the next block can send the old ones.
            instance.serialised (
                [&instance, &hostValues, &hostState]
                {
                    instance.plugin->setStateInformation (hostState.getData(),
                                                          static_cast<int> (hostState.getSize()));
                    for (auto* parameter : instance.plugin->getParameters())
                        if (parameter != instance.hostBypass &&
                            hostValues.containsKey (parameter->getName (100)))
                            parameter->setValueNotifyingHost (
                                hostValues[parameter->getName (100)].getFloatValue());
                });
            ++counts.stateRestores;
            --instance.stateCallsInFlight;
        });
    // Until the restore is done, the bound allows for the old settings and the new ones.
    instance.makeupValue = makeupLevel;
    instance.mixValue = mixLevel;
    shared.counts.modeChanges += newMode != instance.osMode ? 1 : 0;
    instance.osMode = newMode;
}

void AudioWorker::processBlock (TortureInstance& instance, TortureSignal& signal, int numSamples)
{
    signal.fill (input, channels, numSamples, sampleRate);
    for (int channel = 0; channel < channels; ++channel)
        output.copyFrom (channel, 0, input, channel, 0, numSamples);
    auto settings = instance.boundSettings();
    const auto stateCalls = instance.stateCallsInFlight.load();
    settings.changing = stateCalls > 0 || stateCalls != instance.stateCallsAtLastBlock ||
                        instance.stateCallPostedSinceLastBlock;
    instance.stateCallsAtLastBlock = stateCalls;
    instance.stateCallPostedSinceLastBlock = false;
    const auto limit = instance.bound.addBlock (input, channels, numSamples, settings);
    juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), channels, numSamples);

    const auto windowOpenBefore = shared.windowOpen.load();
    AllocationTrap::arm();
    instance.process (block, midi);
    AllocationTrap::disarm();
    const auto windowOpen = windowOpenBefore || shared.windowOpen.load();

    ++shared.counts.blocks;
    shared.counts.emptyBlocks += numSamples == 0 ? 1 : 0;
    const auto expected = knownWrapperAllocations (instance, numSamples);
    const auto allocations = AllocationTrap::allocationsWhileArmed();
    // While a window is open, JUCE's parameter attachments in it post to the message queue from the
    // audio thread when a parameter changes, and JUCE's Linux message queue grows its array for
    // nearly every post (it shrinks it to size as it takes each message). Counted, not failed.
    if (windowOpen && allocations > expected)
        shared.counts.allocationsWithWindowOpen += static_cast<std::int64_t> (allocations - expected);
    else if (lv2AssertsOnNaN && blockHasNaN (numSamples) && allocations > expected)
        shared.counts.allocationsLoggingAssertions += static_cast<std::int64_t> (allocations - expected);
    else if (AllocationTrap::countsPluginAllocations() && allocations != expected)
        shared.failure.report (instance.name + " allocated " + juce::String (allocations) +
                               " times on the audio thread in a block of " + juce::String (numSamples) +
                               " samples at " + juce::String (sampleRate) + " Hz, first in " +
                               AllocationTrap::firstAllocatingCode());
    checkOutput (instance, numSamples, limit);
}

bool AudioWorker::checkOutput (const TortureInstance& instance, int numSamples, float limit)
{
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto sample = output.getSample (channel, i);
            if (!std::isfinite (sample) || std::abs (sample) > limit)
            {
                shared.failure.report (
                    instance.name + " output " + describeSample (sample) + " at channel " +
                    juce::String (channel) + " sample " + juce::String (i) + " of a block of " +
                    juce::String (numSamples) + " at " + juce::String (sampleRate) + " Hz: " +
                    (std::isfinite (sample) ? "above the model's largest level " + describeSample (limit)
                                            : juce::String ("not finite")));
                return false;
            }
        }
    shared.counts.samplesChecked += numSamples * channels;
    return true;
}

// What the JUCE format wrapper inside the plug-in is known to allocate in a block, exactly, so that
// one allocation more still shows. JUCE 7's VST3 wrapper copies a std::vector in every block (see
// JuceCompat.h). JUCE's LV2 wrapper (7 and 8 alike) resizes its buffer to each block keeping the
// content, which AudioBuffer::setSize does in place only when the block is no longer than the one
// before: a longer block reallocates it. After a prepare the buffer holds the largest block.
std::size_t AudioWorker::knownWrapperAllocations (TortureInstance& instance, int numSamples) const
{
    if (shared.format == HostedPlugin::Format::vst3)
        return static_cast<std::size_t> (juce_compat::vst3WrapperAllocationsPerBlock);

    const auto grows = numSamples > instance.wrapperBufferSamples;
    instance.wrapperBufferSamples = numSamples;
    return grows ? 1u : 0u;
}

// JUCE's LV2 host hands parameter changes to the plug-in only inside a run. A change it took after
// the instance's last block (a restore's host values, say) would reach the instance only after its
// state was taken for the comparison, and a new instance given that state would never see it. An
// empty block delivers what is waiting, as a host's next block would.
void AudioWorker::deliverPendingParameterChanges (TortureInstance& instance)
{
    juce::AudioBuffer<float> empty (channels, 0);
    instance.process (empty, midi);
    instance.wrapperBufferSamples = 0;
}

void AudioWorker::postFreshComparison (TortureInstance& instance)
{
    FreshComparison comparison;
    comparison.instanceName = instance.name;
    comparison.sampleRate = sampleRate;
    comparison.blockSize = maxBlockSize;
    comparison.channels = channels;

    // Released, given its own state back and prepared, as the new instance will be. Its own state:
    // a parameter value restored from a state can differ from the one the host set in the last bit
    // (JUCE converts it to the 0-1 range and back), and that is no trace of the torture.
    waitForStateCalls (instance);
    deliverPendingParameterChanges (instance);
    withdrawWindow (instance);
    callOnMessageThreadAndWait (
        [&]
        {
            auto& plugin = *instance.plugin;
            plugin.getStateInformation (comparison.state);
            plugin.releaseResources();
            plugin.setStateInformation (comparison.state.getData(),
                                        static_cast<int> (comparison.state.getSize()));
            if (!plugin.setBusesLayout (test_layouts::withChannels (channels)))
                shared.failure.report (instance.name + " refused " + juce::String (channels) + " channels");
            plugin.prepareToPlay (sampleRate, maxBlockSize);
        });
    instance.windowAllowed = true;
    instance.bound.prepare (sampleRate, instance.boundSettings());
    FreshComparison::switchHostBypassOff (*instance.plugin);

    comparison.output = FreshComparison::input (channels, sampleRate);
    FreshComparison::process (*instance.plugin, comparison.output, maxBlockSize);
    instance.wrapperBufferSamples = (FreshComparison::inputSamples - 1) % maxBlockSize + 1;
    // The fixed input went through the filters too: the bound must know it rings on.
    const auto reference = FreshComparison::input (channels, sampleRate);
    instance.bound.addBlock (reference, channels, reference.getNumSamples(), instance.boundSettings());
    shared.comparisons.post (std::move (comparison));
}
