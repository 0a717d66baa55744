// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientInstance.h"

namespace AaxRegistration
{
namespace
{
// The longest name or text asked of a parameter.
constexpr int kMaxTextLength = 1024;
const juce::String kOffText{"Off"};

// Hosted parameters give their string ID; any other falls back to its index as text, such as "3",
// and findParameter matches against the same form.
juce::String parameterId (const juce::AudioProcessorParameter& parameter)
{
    if (const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();
    return juce::String (parameter.getParameterIndex());
}
} // namespace

ClientInstance::ClientInstance (const ProcessorFactory& createProcessor)
    : processor (createProcessor())
{
}

std::vector<ClientInstance::Control> ClientInstance::getControls() const
{
    std::vector<Control> controls;
    // Each control's default text is the parameter's own rendering of its default value.
    for (const auto* parameter : processor->getParameters())
        controls.push_back ({parameterId (*parameter), parameter->getName (kMaxTextLength),
                             parameter->getText (parameter->getDefaultValue(), kMaxTextLength),
                             parameter->isBoolean()});

    // Added last and only when the processor has no bypass parameter of its own; it starts off,
    // hence "Off".
    if (addsOwnMasterBypass())
        controls.push_back ({masterBypassId, masterBypassName, kOffText, true});
    return controls;
}

juce::AudioProcessorParameter* ClientInstance::findParameter (const juce::String& id) const
{
    // With the processor's own bypass present the ID names that parameter; otherwise
    // getBypassParameter is null, but getControlValue and setControlValue handle that case before
    // calling here.
    if (id == masterBypassId)
        return processor->getBypassParameter();

    for (auto* parameter : processor->getParameters())
        if (parameterId (*parameter) == id)
            return parameter;
    return nullptr;
}

float ClientInstance::getControlValue (const juce::String& id) const
{
    if (id == masterBypassId && addsOwnMasterBypass())
        return masterBypass.load() ? 1.0f : 0.0f;

    const auto* parameter = findParameter (id);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void ClientInstance::setControlValue (const juce::String& id, float normalisedValue)
{
    // Values of 0.5 and up bypass, below 0.5 do not, so 0.5 itself turns the bypass on.
    if (id == masterBypassId && addsOwnMasterBypass())
        masterBypass.store (normalisedValue >= 0.5f);
    else if (auto* parameter = findParameter (id))
        parameter->setValueNotifyingHost (normalisedValue);
}

juce::MemoryBlock ClientInstance::getChunk (FourCharCode chunkId)
{
    juce::MemoryBlock chunk;
    // Any other chunk ID gives an empty block.
    if (chunkId == stateChunkId)
        processor->getStateInformation (chunk);
    return chunk;
}

bool ClientInstance::setChunk (FourCharCode chunkId, const juce::MemoryBlock& data)
{
    // False tells the caller the chunk was not taken; the processor is left untouched.
    if (chunkId != stateChunkId)
        return false;

    processor->setStateInformation (data.getData(), static_cast<int> (data.getSize()));
    return true;
}

void ClientInstance::prepare (double sampleRate, int maximumBlockSize)
{
    // The rate and block size are stored first so that the processor reports them while
    // prepareToPlay runs.
    processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    processor->prepareToPlay (sampleRate, maximumBlockSize);
}

void ClientInstance::process (juce::AudioBuffer<float>& buffer)
{
    // Held for the whole block, so anything else taking the processor's callback lock waits until
    // processing ends.
    const juce::ScopedLock lock (processor->getCallbackLock());
    // Cleared every block so that no events left in the buffer from the last call reach the next
    // one.
    noMidi.clear();

    // Uses the client's own bypass only when the processor has no bypass parameter of its own.
    if (addsOwnMasterBypass() && masterBypass.load())
        processor->processBlockBypassed (buffer, noMidi);
    else
        processor->processBlock (buffer, noMidi);
}
} // namespace AaxRegistration
