// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginProcessor.h"

#include "PluginEditor.h"
#include "ProcessorCreation.h"

#include <cmath>
#include <utility>

namespace
{
const juce::String kProductName{"VEK Obelon Tube Compressor"};

// Whatever a host writes into a parameter, nothing non-finite may reach the engine.
float loadFinite (const std::atomic<float>& value, const ParameterDefinitions::Parameter& definition) noexcept
{
    const auto loaded = value.load();
    return std::isfinite (loaded) ? loaded : definition.defaultValue;
}
} // namespace

NorrowAudioProcessor::NorrowAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, juce::Identifier ("PARAMETERS"), createParameterLayout())
{
    for (size_t i = 0; i < parameterValues.size(); ++i)
        parameterValues[i] = parameters.getRawParameterValue (ParameterDefinitions::inHostOrder[i].id);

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
    return kProductName;
}

int NorrowAudioProcessor::numChannelsToProcess() const
{
    return juce::jmax (1, getTotalNumInputChannels());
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
    built->prepare (preparedSampleRate, numChannelsToProcess());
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
    return settings;
}

void NorrowAudioProcessor::process (juce::AudioBuffer<float>& buffer, const EngineSettings& settings) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    if (engine == nullptr)
    {
        buffer.clear();
        return;
    }

    engine->process (buffer, settings);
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

    if (in == juce::AudioChannelSet::mono() && out == juce::AudioChannelSet::mono())
        return true;

    return in == juce::AudioChannelSet::stereo() && out == juce::AudioChannelSet::stereo();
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
