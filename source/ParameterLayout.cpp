// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"
#include "ParameterDefinitions.h"
#include "PluginProcessor.h"

#include <cmath>

namespace
{
// The only parameter versions ever shipped: IDs carry version hint 0.
constexpr int kParameterVersionHint = 0;

// Clamps in double before the value becomes a float: text such as "1e40" is beyond float's range,
// where the conversion is undefined. "nan" reads as the 0 of any other text without a number.
float clampedToRange (double value, const ParameterDefinitions::Parameter& definition)
{
    const auto number = std::isnan (value) ? 0.0 : value;
    return static_cast<float> (juce::jlimit<double> (definition.minimum, definition.maximum, number));
}

// "mix" is stored as a fraction and shown as a whole percentage.
juce::String fractionToPercentage (float value, int)
{
    return juce::String (juce::roundToInt (value * 100.0f)) + "%";
}

// Text to value: numbers read their leading number as JUCE does; percentages are lenient on
// purpose: everything but digits and the point is dropped, so "75 %" and "75" both read as 0.75
// (and "-20%" as 0.2). Either is clamped into the range.
juce::AudioParameterFloatAttributes textFunctions (const ParameterDefinitions::Parameter& definition)
{
    if (definition.kind == ParameterDefinitions::Kind::percentage)
        return juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction (fractionToPercentage)
            .withValueFromStringFunction (
                [&definition] (const juce::String& text)
                {
                    const auto percent = text.retainCharacters ("0123456789.").getDoubleValue();
                    return clampedToRange (percent / 100.0, definition);
                });

    return juce::AudioParameterFloatAttributes().withValueFromStringFunction (
        [&definition] (const juce::String& text)
        { return clampedToRange (NumberText::leadingDouble (text), definition); });
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterDefinitions::Parameter& definition)
{
    const juce::ParameterID id{definition.id, kParameterVersionHint};
    if (definition.kind == ParameterDefinitions::Kind::choice)
        return std::make_unique<juce::AudioParameterChoice> (
            id, definition.name, juce::StringArray (definition.choices[0], definition.choices[1]),
            juce::roundToInt (definition.defaultValue));

    if (definition.kind == ParameterDefinitions::Kind::toggle)
        return std::make_unique<juce::AudioParameterBool> (
            id, definition.name, ParameterDefinitions::isOn (definition.defaultValue));

    return std::make_unique<juce::AudioParameterFloat> (
        id, definition.name,
        juce::NormalisableRange<float> (definition.minimum, definition.maximum, definition.step),
        definition.defaultValue, textFunctions (definition));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout
NorrowAudioProcessor::createParameterLayout (Edition edition)
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;
    for (const auto& definition : ParameterDefinitions::inHostOrder)
        list.push_back (makeParameter (definition));
    if (edition == Edition::sidechain)
        list.push_back (makeParameter (ParameterDefinitions::key));
    return {list.begin(), list.end()};
}
