// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginProcessor.h"

#include "PluginEditor.h"
#include "ProcessorCreation.h"

#include <cmath>
#include <utility>

namespace
{
const juce::String kProductName{"VEK Obelon Tube Compressor"};
const juce::String kSidechainProductName{OBELON_SIDECHAIN_NAME};

bool isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}

// Whatever a host writes into a parameter, nothing non-finite may reach the engine.
float loadFinite (const std::atomic<float>& value, const ParameterDefinitions::Parameter& definition) noexcept
{
    const auto loaded = value.load();
    return std::isfinite (loaded) ? loaded : definition.defaultValue;
}
} // namespace

// The plain edition takes one bus each way; the sidechain edition a key bus besides, as wide as
// the main one to begin with.
juce::AudioProcessor::BusesProperties NorrowAudioProcessor::busesOf (Edition edition,
                                                                     const juce::AudioChannelSet& width)
{
    const auto main = edition == Edition::sidechain ? width : juce::AudioChannelSet::stereo();
    auto buses = BusesProperties().withInput ("Input", main, true);
    if (edition == Edition::sidechain)
        buses = buses.withInput ("Sidechain", main, false);
    return buses.withOutput ("Output", main, true);
}

NorrowAudioProcessor::NorrowAudioProcessor (Edition editionToBuild, const juce::AudioChannelSet& width)
    : juce::AudioProcessor (busesOf (editionToBuild, width))
    , edition (editionToBuild)
    , parameters (*this, nullptr, juce::Identifier ("PARAMETERS"), createParameterLayout (editionToBuild))
{
    for (size_t i = 0; i < parameterValues.size(); ++i)
        parameterValues[i] = parameters.getRawParameterValue (ParameterDefinitions::inHostOrder[i].id);
    if (edition == Edition::sidechain)
        keyValue = parameters.getRawParameterValue (ParameterDefinitions::key.id);

    // Hosts ask for the latency before they first prepare, to set up their delay compensation.
    setLatencySamples (CompressorEngine::latencyForMode (currentOsMode.load()));
    messageThreadHold.release();
}

NorrowAudioProcessor::~NorrowAudioProcessor()
{
    messageThreadHold.hold();
}

const juce::String NorrowAudioProcessor::getName() const
{
    return edition == Edition::sidechain ? kSidechainProductName : kProductName;
}

int NorrowAudioProcessor::numChannelsToProcess() const
{
    return juce::jmax (1, getMainBusNumInputChannels());
}

// Both widths of key, whatever the host enables later, so that enabling it never allocates.
int NorrowAudioProcessor::numKeyChannelsToPrepare() const
{
    return edition == Edition::sidechain ? 2 : 0;
}

void NorrowAudioProcessor::prepareToPlay (double sampleRate, int)
{
    const juce::ScopedLock turn (modeLock);
    preparedSampleRate = sampleRate;
    installEngine (buildEngine());
}

// Called with modeLock held: the engine starts in the current mode, with no fade to it.
std::unique_ptr<CompressorEngine> NorrowAudioProcessor::buildEngine() const
{
    auto built = std::make_unique<CompressorEngine>();
    built->setMode (currentOsMode.load());
    built->prepare (preparedSampleRate, numChannelsToProcess(), HalfBandOversampler::fastestAvailable(),
                    numKeyChannelsToPrepare());
    return built;
}

void NorrowAudioProcessor::releaseResources()
{
    const juce::ScopedLock turn (modeLock);
    installEngine (nullptr);
}

// Called with modeLock held. The engine that was installed is freed on return, outside the callback
// lock.
void NorrowAudioProcessor::installEngine (std::unique_ptr<CompressorEngine> built)
{
    {
        const juce::ScopedLock lock (getCallbackLock());
        std::swap (engine, built);
    }
    applyMode();
}

void NorrowAudioProcessor::reset()
{
    const juce::ScopedLock lock (getCallbackLock());
    if (engine != nullptr)
        engine->reset();
}

// Called with modeLock held. The latency is the mode's whether or not the engine is prepared, and
// it is reported from here only, so that the last mode set is the one the host hears of.
void NorrowAudioProcessor::applyMode()
{
    const auto mode = currentOsMode.load();
    if (engine != nullptr)
        engine->setMode (mode);
    setLatencySamples (CompressorEngine::latencyForMode (mode));
}

void NorrowAudioProcessor::setOversamplingMode (int mode)
{
    const juce::ScopedLock turn (modeLock);
    currentOsMode = mode;
    updateOversamplingMode();
}

void NorrowAudioProcessor::updateOversamplingMode()
{
    const juce::ScopedLock turn (modeLock);
    if (engine != nullptr && engine->getNumChannels() != numChannelsToProcess())
    {
        installEngine (buildEngine());
        return;
    }
    applyMode();
}

EngineSettings NorrowAudioProcessor::readSettings() const noexcept
{
    EngineSettings settings;
    for (size_t i = 0; i < parameterValues.size(); ++i)
        if (const auto& definition = ParameterDefinitions::inHostOrder[i]; definition.setting != nullptr)
            settings.*definition.setting = loadFinite (*parameterValues[i], definition);
    if (keyValue != nullptr)
        settings.key = loadFinite (*keyValue, ParameterDefinitions::key);
    return settings;
}

// The key bus's channels in the host's buffer; none when the bus is disabled (a VST3 host leaves
// an auxiliary bus inactive until something is routed to it).
KeySignal NorrowAudioProcessor::keyOf (const juce::AudioBuffer<float>& buffer) const noexcept
{
    const auto* bus = edition == Edition::sidechain ? getBus (true, keyBusIndex) : nullptr;
    if (bus == nullptr || !bus->isEnabled())
        return {};

    const auto first = bus->getChannelIndexInProcessBlockBuffer (0);
    const auto width = bus->getNumberOfChannels();
    if (width <= 0 || first + width > buffer.getNumChannels())
        return {};
    return {buffer.getArrayOfReadPointers() + first, width};
}

void NorrowAudioProcessor::process (juce::AudioBuffer<float>& buffer, const EngineSettings& settings) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    if (engine == nullptr)
    {
        buffer.clear();
        return;
    }

    engine->process (buffer, settings, keyOf (buffer));
    meterGainReductionDb.store (engine->getGainReductionDb());
}

void NorrowAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, readSettings());
}

void NorrowAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    auto settings = readSettings();
    settings.bypass = ParameterDefinitions::bypass.maximum;
    process (buffer, settings);
}

double NorrowAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool NorrowAudioProcessor::acceptsMidi() const
{
    return false;
}
bool NorrowAudioProcessor::producesMidi() const
{
    return false;
}
bool NorrowAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* NorrowAudioProcessor::createEditor()
{
    return new NorrowAudioProcessorEditor (*this);
}

bool NorrowAudioProcessor::hasEditor() const
{
    return true;
}

int NorrowAudioProcessor::getNumPrograms()
{
    return 1;
}
int NorrowAudioProcessor::getCurrentProgram()
{
    return 0;
}
void NorrowAudioProcessor::setCurrentProgram (int) {}
const juce::String NorrowAudioProcessor::getProgramName (int)
{
    return {};
}
void NorrowAudioProcessor::changeProgramName (int, const juce::String&) {}

bool NorrowAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    if (in != out || !isMonoOrStereo (in))
        return false;

    // A key of either width on either main bus, or none.
    if (edition == Edition::sidechain && layouts.inputBuses.size() > keyBusIndex)
    {
        const auto key = layouts.getChannelSet (true, keyBusIndex);
        return key.isDisabled() || isMonoOrStereo (key);
    }
    return true;
}

namespace
{
thread_local NorrowAudioProcessor* lastCreated = nullptr;
} // namespace

NorrowAudioProcessor* takeProcessorCreatedOnThisThread() noexcept
{
    return std::exchange (lastCreated, nullptr);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    lastCreated = new NorrowAudioProcessor();
    return lastCreated;
}

juce::AudioProcessor* JUCE_CALLTYPE createSidechainPluginFilter()
{
    lastCreated = new NorrowAudioProcessor (Edition::sidechain);
    return lastCreated;
}

juce::AudioProcessor* JUCE_CALLTYPE createMonoSidechainPluginFilter()
{
    lastCreated = new NorrowAudioProcessor (Edition::sidechain, juce::AudioChannelSet::mono());
    return lastCreated;
}
