// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CompressorEngine.h"
#include "Edition.h"
#include "MessageThreadHold.h"
#include "OversamplingModes.h"
#include "ParameterDefinitions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

// What the host sees: the buses, the parameters, the saved state, the latency and the window. The
// sound is the engine's (CompressorEngine), which this class prepares, hands the parameters once
// per block, and tells of the mode.
class NorrowAudioProcessor final : public juce::AudioProcessor
{
public:
    // The plain edition, stereo until the host chooses; or the sidechain edition, whose buses start
    // at `width` (mono or stereo), its key bus disabled until the host enables it.
    explicit NorrowAudioProcessor (Edition edition = Edition::plain,
                                   const juce::AudioChannelSet& width = juce::AudioChannelSet::stereo());
    ~NorrowAudioProcessor() override;

    Edition getEdition() const noexcept { return edition; }
    // The index of the key bus among the input buses.
    static constexpr int keyBusIndex = 1;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    // Back to the state of a new instance just prepared, keeping the parameters and the mode,
    // without allocating: for a host that switches the plug-in off and on again.
    void reset() override;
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

    // Sets currentOsMode and applies it: the host hears of the new latency at once, and the sound
    // fades over to the new mode within 20 ms. Any thread but the audio thread.
    void setOversamplingMode (int mode);

    // Applies currentOsMode as it stands, and a change of the channel layout since the last prepare.
    // Any thread but the audio thread.
    void updateOversamplingMode();

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (Edition edition);

    // The window writes these on the message thread while a host thread may save or restore the
    // state; the audio thread never reads them.
    std::atomic<double> uiScale{1.0};
    std::atomic<int> currentOsMode{OversamplingModes::normal};

private:
    static BusesProperties busesOf (Edition edition, const juce::AudioChannelSet& width);
    void writeValuesInUse (juce::ValueTree& state);
    EngineSettings readSettings() const noexcept;
    KeySignal keyOf (const juce::AudioBuffer<float>& buffer) const noexcept;
    void process (juce::AudioBuffer<float>& buffer, const EngineSettings& settings) noexcept;
    void applyMode();
    std::unique_ptr<CompressorEngine> buildEngine() const;
    void installEngine (std::unique_ptr<CompressorEngine> built);
    int numChannelsToProcess() const;
    int numKeyChannelsToPrepare() const;

    // First, so that it is built before every other member and taken apart after them.
    MessageThreadHold messageThreadHold;

    // Null until prepared. Swapped only under the callback lock, which the host holds around every
    // block, so the audio thread never sees it change; built and freed outside that lock, since
    // building allocates for longer than an audio callback may wait.
    std::unique_ptr<CompressorEngine> engine;
    double preparedSampleRate = 0.0;

    // Mode changes, engine swaps and latency reports take turns: a lamp click on the message thread
    // and a state restore on a host thread may come at once, and JUCE's latency is a plain field.
    // Never taken by the audio thread; re-entrant, for hosts that call back while the latency changes.
    juce::CriticalSection modeLock;

    const Edition edition;
    std::array<std::atomic<float>*, ParameterDefinitions::count> parameterValues{};
    std::atomic<float>* keyValue = nullptr; // the sidechain edition's Key

public:
    std::atomic<float> meterGainReductionDb{0.0f};
    juce::AudioProcessorValueTreeState parameters;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NorrowAudioProcessor)
};
