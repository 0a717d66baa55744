// SPDX-License-Identifier: GPL-3.0-or-later
#include "TortureInstance.h"

#include "ParameterDefinitions.h"
#include "support/Layouts.h"

namespace
{
// The makeup's normalised value maps linearly onto -50 to +50 dB, so 0.5 stands for 0 dB.
constexpr float kMakeupMinimumDb = -50.0f;
constexpr float kMakeupRangeDb = 100.0f;
// Half of the plug-in's 0.1 dB makeup step and half of its 0.01 mix step, added so the bound is
// never below what a snapped value gives.
constexpr float kMakeupHalfStepDb = 0.05f;
constexpr float kMixHalfStep = 0.005f;

// Skips the host's bypass parameter, so a name can only match one of the plug-in's own parameters;
// returns nullptr when none matches, which tortureFormat turns into a failure for makeup and mix.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const char* name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter != plugin.getBypassParameter() && parameter->getName (100) == name)
            return parameter;
    return nullptr;
}
} // namespace

TortureInstance::TortureInstance (juce::String instanceName,
                                  std::unique_ptr<juce::AudioPluginInstance> hosted)
    : name (std::move (instanceName))
    , plugin (std::move (hosted))
    , makeup (findParameter (*plugin, ParameterDefinitions::makeup.name))
    , mix (findParameter (*plugin, ParameterDefinitions::mix.name))
    , hostBypass (plugin->getBypassParameter())
    , pluginBypass (findParameter (*plugin, ParameterDefinitions::bypass.name))
    , acceptsMono (plugin->checkBusesLayoutSupported (test_layouts::withChannels (1)))
    , serialisesStateAndAudio (plugin->getPluginDescription().pluginFormatName == "LV2")
    , closesWindowToPrepare (serialisesStateAndAudio)
{
    // The cached values start as the plug-in's current ones, since the bound is computed from them
    // before the host has set anything.
    if (makeup != nullptr)
        makeupValue = makeup->getValue();
    if (mix != nullptr)
        mixValue = mix->getValue();
}

void TortureInstance::process (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    // The callback lock is taken only for LV2, the same lock the message thread's serialised steps
    // take.
    serialised ([&] { plugin->processBlock (audio, midi); });
}

OutputBound::Settings TortureInstance::boundSettings() const
{
    // Example: makeupValue 0.5 gives -50 + 50 + 0.05 = 0.05 dB, a gain just above 1; mix 0.3 gives
    // wet 0.305 and dry 0.705, and mix 1 gives wet 1 and dry 0.005, the clamp keeping each share
    // at most 1.
    const auto makeupDb = kMakeupMinimumDb + kMakeupRangeDb * makeupValue + kMakeupHalfStepDb;
    return {juce::Decibels::decibelsToGain (makeupDb, -1000.0f), juce::jmin (1.0f, mixValue + kMixHalfStep),
            juce::jmin (1.0f, 1.0f - mixValue + kMixHalfStep)};
}
