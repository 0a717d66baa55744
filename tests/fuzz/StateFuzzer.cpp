// SPDX-License-Identifier: GPL-3.0-or-later
// setStateInformation on any bytes: whatever a host or a damaged project hands over must leave
// every value in its range and a state that saves and restores exactly.
#include "FuzzSupport.h"
#include "PluginProcessor.h"
#include "support/ProcessorState.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

using fuzz_support::require;

namespace
{
// The window's scale is either the default or one it can open at.
constexpr double kDefaultUiScale = 1.0;
constexpr double kMinUiScale = 0.5;
constexpr double kMaxUiScale = 4.0;

const auto saveState = processor_state::save;
const auto valueOf = processor_state::valueOf;

void requireValuesInRange (NorrowAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto id = ranged->getParameterID();
        const auto value = valueOf (processor, id);
        const auto& range = ranged->getNormalisableRange();
        require (std::isfinite (value) && value >= range.start && value <= range.end,
                 [&]
                 {
                     return id + " is " + juce::String (value) + ", outside " + juce::String (range.start) +
                            " to " + juce::String (range.end);
                 });
    }

    const auto scale = processor.uiScale.load();
    require (scale == kDefaultUiScale || (scale >= kMinUiScale && scale <= kMaxUiScale),
             [&] { return "uiScale is " + juce::String (scale); });
}

void requireSameValues (NorrowAudioProcessor& restored, NorrowAudioProcessor& original)
{
    for (auto* parameter : original.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        require (valueOf (restored, id) == valueOf (original, id),
                 [&]
                 {
                     return id + " restores as " + juce::String (valueOf (restored, id)) + ", saved as " +
                            juce::String (valueOf (original, id));
                 });
    }
    require (restored.currentOsMode.load() == original.currentOsMode.load(),
             "currentOsMode does not restore");
    require (restored.uiScale.load() == original.uiScale.load(), "uiScale does not restore");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::startJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Fresh instances: a value left behind by an earlier input would make a finding depend on
    // the order in which libFuzzer ran its inputs.
    NorrowAudioProcessor processor;
    processor.setStateInformation (data, static_cast<int> (size));
    requireValuesInRange (processor);

    const auto saved = saveState (processor);
    NorrowAudioProcessor restored;
    restored.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    requireSameValues (restored, processor);
    const auto savedAgain = saveState (restored);
    require (savedAgain == saved,
             [&]
             {
                 return "the restored state saves other bytes:\n" + saved.toString() + "\nthen\n" +
                        savedAgain.toString();
             });
    return 0;
}
