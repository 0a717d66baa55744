// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FourCharCode.h"
#include "ProcessorFactory.h"

#include <atomic>
#include <vector>

namespace AaxRegistration
{
// One inserted instance as the AAX client runs it: the processor's parameters are published as
// host controls under their IDs, a processor without a bypass parameter gets the client's own
// master bypass, and the processor's state travels as the "juce" chunk.
class ClientInstance final
{
public:
    static constexpr FourCharCode stateChunkId = fourCharCode ("juce");
    inline static const juce::String masterBypassId{"MasterBypassID"};
    inline static const juce::String masterBypassName{"Master Bypass"};

    struct Control
    {
        juce::String id;
        juce::String name;
        juce::String defaultText;
        bool isBoolean;
    };

    explicit ClientInstance (const ProcessorFactory& createProcessor = createPluginProcessor);

    // The processor's parameters in their order, then the master bypass when the client adds one.
    std::vector<Control> getControls() const;

    // Normalised values, 0 to 1. Unknown IDs read 0 and are not written.
    float getControlValue (const juce::String& id) const;
    void setControlValue (const juce::String& id, float normalisedValue);

    std::vector<FourCharCode> getChunkIds() const { return {stateChunkId}; }
    juce::MemoryBlock getChunk (FourCharCode chunkId);
    bool setChunk (FourCharCode chunkId, const juce::MemoryBlock& data);

    void prepare (double sampleRate, int maximumBlockSize);

    // The host's audio thread. The client holds the processor's callback lock around each block.
    void process (juce::AudioBuffer<float>& buffer);

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }

private:
    juce::AudioProcessorParameter* findParameter (const juce::String& id) const;
    bool addsOwnMasterBypass() const { return processor->getBypassParameter() == nullptr; }

    std::unique_ptr<juce::AudioProcessor> processor;
    std::atomic<bool> masterBypass{false};
    juce::MidiBuffer noMidi;
};
} // namespace AaxRegistration
