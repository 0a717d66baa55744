// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParameterUnits.h"

#include "ParameterDefinitions.h"

namespace
{
struct ParameterUnit
{
    const char* id;
    const char* unit;
};

// Each ID appears once, and every unit but the ratio's starts with a space, so withUnit gives
// "-18.0 dB" but "4.00:1".
constexpr ParameterUnit kUnits[]{{ParameterDefinitions::threshold.id, " dB"},
                                 {ParameterDefinitions::ratio.id, ":1"},
                                 {ParameterDefinitions::attack.id, " ms"},
                                 {ParameterDefinitions::release.id, " ms"},
                                 {ParameterDefinitions::makeup.id, " dB"}};
} // namespace

// Compares the ID's text with each entry in turn and returns the first match's unit, or an empty
// string for any ID not in the table.
juce::String ParameterUnits::of (const juce::String& parameterId)
{
    for (const auto& entry : kUnits)
        if (parameterId == entry.id)
            return entry.unit;
    return {};
}

juce::String ParameterUnits::withUnit (const juce::String& parameterId, const juce::String& text)
{
    return text + of (parameterId);
}
