#include "PluginProcessor.h"

#include "PluginEditor.h"

#include "OversamplingModes.h"
#include "ParameterDefinitions.h"

#include <cmath>
#include <utility>

namespace
{
// +4.5 dB after the downsampler, whatever the mix and makeup settings.
constexpr float kOutputGain = 1.678804f;

// How long automation of threshold, mix and makeup, and a switch of bypass, take to arrive.
constexpr double kControlRampSeconds = 0.02;

// The noise floor starts from the same seed at every prepare, so a render is the same every time
// and a prepared instance sounds like a new one.
constexpr juce::int64 kNoiseSeed = 0x0be1a7;

constexpr float kFullyActive = 0.0f;
constexpr float kFullyBypassed = 1.0f;

const juce::String kProductName{"VEK Obelon Tube Compressor"};

// A NaN or infinity would stick in the envelope and the oversampling filters for good.
void replaceNonFiniteSamples (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = std::isfinite (samples[i]) ? samples[i] : 0.0f;
    }
}

// Whatever a host writes into a parameter, nothing non-finite may reach the model.
float loadFinite (const std::atomic<float>& value,
                  const ParameterDefinitions::FloatParameter& definition) noexcept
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
    dryScratch.setSize (2, maxSliceSamples);
    parameterValues.threshold = parameters.getRawParameterValue (ParameterDefinitions::threshold.id);
    parameterValues.ratio = parameters.getRawParameterValue (ParameterDefinitions::ratio.id);
    parameterValues.attack = parameters.getRawParameterValue (ParameterDefinitions::attack.id);
    parameterValues.release = parameters.getRawParameterValue (ParameterDefinitions::release.id);
    parameterValues.makeup = parameters.getRawParameterValue (ParameterDefinitions::makeup.id);
    parameterValues.mix = parameters.getRawParameterValue (ParameterDefinitions::mix.id);
    parameterValues.bypass = parameters.getRawParameterValue (ParameterDefinitions::bypass.id);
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

void NorrowAudioProcessor::prepareToPlay (double sampleRate, int)
{
    rubyModel.reset (sampleRate);
    noiseGenerator.setSeed (kNoiseSeed);
    bypassFade.reset (sampleRate, kControlRampSeconds);
    updateOversamplingMode();
    isPrepared = true;
}

void NorrowAudioProcessor::releaseResources()
{
    std::unique_ptr<juce::dsp::Oversampling<float>> released; // freed once the lock is released
    {
        const juce::ScopedLock lock (getCallbackLock());
        released = std::move (oversampling);
        isPrepared = false;
    }
}

// Building an oversampler allocates and designs its filters, which takes far longer than an audio
// callback may wait. So the new one is built before the callback lock is taken, only swapped in under
// it, and the old one is freed after the lock is released.
void NorrowAudioProcessor::updateOversamplingMode()
{
    const auto channels = juce::jmax (1, getTotalNumInputChannels());
    const auto mode = currentOsMode.load();

    auto built = std::make_unique<juce::dsp::Oversampling<float>> (
        static_cast<size_t> (channels), OversamplingModes::stagesForMode (mode),
        juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    built->initProcessing (static_cast<size_t> (maxSliceSamples));
    built->reset();

    const auto latency = juce::roundToInt (built->getLatencyInSamples());
    LatencyDelay delay;
    delay.prepare (channels, latency);

    {
        const juce::ScopedLock lock (getCallbackLock());

        // Another thread changed the mode or the layout while this one was building: its own rebuild,
        // which follows the change, installs the right oversampler and reports its latency.
        if (mode != currentOsMode.load() || channels != juce::jmax (1, getTotalNumInputChannels()))
            return;

        std::swap (oversampling, built);
        std::swap (bypassDelay, delay);
        oversamplerChannels = channels;
        oversamplerMode = mode;
        installedLatency = latency;
        ++oversamplerBuilds;

        modelRamps.reset (rubyModel.sampleRate * static_cast<double> (oversampling->getOversamplingFactor()),
                          kControlRampSeconds);
        controlsJumpToTargets = true;
    }

    // The old oversampler and delay line, now in `built` and `delay`, are freed on return, outside the
    // callback lock; the latency is reported outside it too, since hosts may call back into the
    // processor when it changes. JUCE's latency is a plain field, and a rebuild on another thread may
    // have installed a newer oversampler meanwhile: reports take turns and give the installed one's.
    const juce::ScopedLock reporting (latencyReportLock);
    setLatencySamples (installedLatency.load());
}

void NorrowAudioProcessor::useModelEngine (ModelEngine engine)
{
    const juce::ScopedLock lock (getCallbackLock());
    runPlainModel = engine == ModelEngine::plain;
    blockEngine.useKernels (engine == ModelEngine::vectorBaseline ? RubyKernels::baseline()
                                                                  : RubyKernels::best());
}

void NorrowAudioProcessor::rebuildOversamplerIfOutdated()
{
    {
        const juce::ScopedLock lock (getCallbackLock());
        if (oversampling != nullptr && oversamplerMode == currentOsMode.load() &&
            oversamplerChannels == juce::jmax (1, getTotalNumInputChannels()))
            return;
    }

    updateOversamplingMode();
}

bool NorrowAudioProcessor::beginBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    if (!isPrepared || buffer.getNumSamples() == 0 || buffer.getNumChannels() == 0)
    {
        buffer.clear();
        return false;
    }

    replaceNonFiniteSamples (buffer);
    return true;
}

void NorrowAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    if (beginBlock (buffer))
        processWithBypass (buffer, ParameterDefinitions::isOn (parameterValues.bypass->load()));
}

void NorrowAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    if (beginBlock (buffer))
        processWithBypass (buffer, true);
}

// Fully bypassed, the block is the delayed input and the model stands still; fully active, it goes
// through the model. In between, both run and the output fades from one to the other.
void NorrowAudioProcessor::processWithBypass (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    if (controlsJumpToTargets.exchange (false))
    {
        bypassFade.setCurrentAndTargetValue (bypassed ? kFullyBypassed : kFullyActive);
        jumpModelRamps = true;
    }

    // The filters and the detector stood still through a full bypass: start them afresh.
    if (bypassedLastBlock && !bypassed)
        resumeFromBypass();

    bypassFade.setTargetValue (bypassed ? kFullyBypassed : kFullyActive);

    if (!bypassFade.isSmoothing())
    {
        if (bypassed)
        {
            bypassDelay.process (buffer);
            bypassedLastBlock = true;
            return;
        }

        bypassDelay.record (buffer);
        runOversampledModel (buffer);
        return;
    }

    crossfadeBypass (buffer);
}

void NorrowAudioProcessor::crossfadeBypass (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), dryScratch.getNumChannels());

    for (int start = 0; start < buffer.getNumSamples(); start += maxSliceSamples)
    {
        const auto length = juce::jmin (maxSliceSamples, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> wet (buffer.getArrayOfWritePointers(), numChannels, start, length);
        juce::AudioBuffer<float> dry (dryScratch.getArrayOfWritePointers(), numChannels, 0, length);

        for (int channel = 0; channel < numChannels; ++channel)
            dry.copyFrom (channel, 0, wet, channel, 0, length);
        bypassDelay.process (dry);
        runOversampledModel (wet);

        for (int i = 0; i < length; ++i)
        {
            const auto dryShare = bypassFade.getNextValue();
            for (int channel = 0; channel < numChannels; ++channel)
            {
                auto* out = wet.getWritePointer (channel);
                out[i] = out[i] * (1.0f - dryShare) + dry.getSample (channel, i) * dryShare;
            }
        }
    }
}

// The filters and the detector still hold the audio from before the bypass: run on, they would
// play it out as a burst. The active path starts from silence instead (and fades in); the noise
// carries on. The control ramps stood still too, at values that may be long gone: gliding from
// them would fade in at a makeup the user left seconds ago, so they start at the current settings.
void NorrowAudioProcessor::resumeFromBypass() noexcept
{
    bypassedLastBlock = false;
    if (oversampling != nullptr)
        oversampling->reset();
    rubyModel.clearDetector();
    jumpModelRamps = true;
}

void NorrowAudioProcessor::runOversampledModel (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto threshold = loadFinite (*parameterValues.threshold, ParameterDefinitions::threshold);
    const auto ratio = loadFinite (*parameterValues.ratio, ParameterDefinitions::ratio);
    const auto attack = loadFinite (*parameterValues.attack, ParameterDefinitions::attack);
    const auto release = loadFinite (*parameterValues.release, ParameterDefinitions::release);
    const auto makeup = loadFinite (*parameterValues.makeup, ParameterDefinitions::makeup);
    const auto mix = loadFinite (*parameterValues.mix, ParameterDefinitions::mix);

    rubyModel.setParameters (threshold, ratio, attack, release);
    const auto gains = MixGains::fromParameters (mix, makeup);
    modelRamps.setTargets (threshold, gains);
    if (std::exchange (jumpModelRamps, false))
        modelRamps.jumpToTargets();

    const auto numChannels = oversampling != nullptr
                                 ? juce::jmin (buffer.getNumChannels(), oversamplerChannels)
                                 : buffer.getNumChannels();
    auto hostBlock =
        juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, static_cast<size_t> (numChannels));

    const auto runModel = [this, &gains] (juce::dsp::AudioBlock<float> block)
    {
        float* channels[2] = {block.getChannelPointer (0),
                              block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr};
        const auto channelCount = static_cast<int> (block.getNumChannels());
        const auto sampleCount = static_cast<int> (block.getNumSamples());
        return runPlainModel ? rubyModel.process (channels, channelCount, sampleCount, gains, noiseGenerator)
                             : blockEngine.process (rubyModel, channels, channelCount, sampleCount, gains,
                                                    noiseGenerator, &modelRamps);
    };

    float reductionSum = 0.0f;
    size_t modelSamples = 0;

    for (size_t start = 0; start < hostBlock.getNumSamples(); start += static_cast<size_t> (maxSliceSamples))
    {
        auto slice = hostBlock.getSubBlock (
            start, juce::jmin (static_cast<size_t> (maxSliceSamples), hostBlock.getNumSamples() - start));
        if (oversampling != nullptr)
        {
            const auto upsampled = oversampling->processSamplesUp (slice);
            reductionSum += runModel (upsampled);
            modelSamples += upsampled.getNumSamples();
            oversampling->processSamplesDown (slice);
        }
        else
        {
            reductionSum += runModel (slice);
            modelSamples += slice.getNumSamples();
        }
    }

    meterGainReductionDb.store (reductionSum / static_cast<float> (juce::jmax<size_t> (modelSamples, 1)));
    buffer.applyGain (kOutputGain);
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

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new NorrowAudioProcessor();
}
