#pragma once

#include "LatencyDelay.h"
#include "MessageThreadHold.h"
#include "OversamplingModes.h"
#include "RubyBlockEngine.h"
#include "RubyCompressor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>

class NorrowAudioProcessor final : public juce::AudioProcessor
{
public:
    NorrowAudioProcessor();
    ~NorrowAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Builds an oversampler for currentOsMode, swaps it in under the callback lock and reports its
    // latency. Message thread or host thread only, never the audio thread.
    void updateOversamplingMode();

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // How many times the oversampler has been built: lets tools and tests see a rebuild happen.
    int getOversamplerBuildCount() const noexcept { return oversamplerBuilds; }

    // Which implementation of the model runs: the vectorised engine on the fastest instruction set
    // (the default), the same on the baseline set, or the plain per-sample statement of the model,
    // kept as the reference for tests and benchmarks. Takes the callback lock; not for the audio thread.
    enum class ModelEngine
    {
        vectorBest,
        vectorBaseline,
        plain
    };
    void useModelEngine (ModelEngine engine);

    // Longest slice the oversampler is prepared for; longer host blocks are processed in slices.
    static constexpr int maxSliceSamples = 8192;

    // The window writes these on the message thread while a host thread may save or restore the
    // state; the audio thread never reads them.
    std::atomic<double> uiScale{1.0};
    std::atomic<int> currentOsMode{OversamplingModes::normal};

private:
    struct ParameterValues
    {
        std::atomic<float>* threshold = nullptr;
        std::atomic<float>* ratio = nullptr;
        std::atomic<float>* attack = nullptr;
        std::atomic<float>* release = nullptr;
        std::atomic<float>* makeup = nullptr;
        std::atomic<float>* mix = nullptr;
        std::atomic<float>* bypass = nullptr;
    };

    // A state restore mid-stream must not clear the filters (an audible jump) when nothing changed.
    void rebuildOversamplerIfOutdated();
    void writeValuesInUse (juce::ValueTree& state);
    bool beginBlock (juce::AudioBuffer<float>& buffer) noexcept;
    void processWithBypass (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept;
    void crossfadeBypass (juce::AudioBuffer<float>& buffer) noexcept;
    void runOversampledModel (juce::AudioBuffer<float>& buffer) noexcept;
    void resumeFromBypass() noexcept;

    // First, so that it is built before every other member and taken apart after them.
    MessageThreadHold messageThreadHold;
    RubyModel rubyModel;
    RubyBlockEngine blockEngine;
    bool runPlainModel = false;

    // Automation and bypass ramp rather than step. After a prepare, a state restore or a new
    // oversampler, the next block puts them at their targets at once: nothing ramps from stale values.
    ModelRamps modelRamps;
    juce::SmoothedValue<float> bypassFade; // 0: the processed signal, 1: the delayed input
    juce::AudioBuffer<float> dryScratch;   // the delayed input while a bypass switch fades
    std::atomic<bool> controlsJumpToTargets{true};
    bool jumpModelRamps = false;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampling;
    bool isPrepared = false;

    // Per-instance generator: juce::Random::getSystemRandom() is shared by every thread.
    juce::Random noiseGenerator;
    LatencyDelay bypassDelay;
    int oversamplerChannels = 1;
    int oversamplerMode = OversamplingModes::normal;
    int oversamplerBuilds = 0;
    // Never taken by the audio thread; re-entrant, for hosts that call back while the latency changes.
    juce::CriticalSection latencyReportLock;
    std::atomic<int> installedLatency{0};
    bool bypassedLastBlock = false; // audio thread only
    ParameterValues parameterValues;

public:
    std::atomic<float> meterGainReductionDb{0.0f};
    juce::AudioProcessorValueTreeState parameters;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NorrowAudioProcessor)
};
