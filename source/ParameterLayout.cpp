#include "NumberText.h"
#include "ParameterDefinitions.h"
#include "PluginProcessor.h"

#include <cmath>

namespace
{
// The only parameter versions ever shipped: IDs carry version hint 0.
constexpr int kParameterVersionHint = 0;

juce::ParameterID makeId (const char* id)
{
    return {id, kParameterVersionHint};
}

// Clamps in double before the value becomes a float: text such as "1e40" is beyond float's range,
// where the conversion is undefined. "nan" reads as the 0 of any other text without a number.
float clampedToRange (double value, const ParameterDefinitions::FloatParameter& definition)
{
    const auto number = std::isnan (value) ? 0.0 : value;
    return static_cast<float> (juce::jlimit<double> (definition.minimum, definition.maximum, number));
}

// The leading number, as JUCE reads it, clamped into the range.
juce::AudioParameterFloatAttributes
readsLeadingNumber (const ParameterDefinitions::FloatParameter& definition)
{
    return juce::AudioParameterFloatAttributes().withValueFromStringFunction (
        [&definition] (const juce::String& text)
        { return clampedToRange (NumberText::leadingDouble (text), definition); });
}

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const ParameterDefinitions::FloatParameter& definition,
                                                      const juce::AudioParameterFloatAttributes& attributes)
{
    return std::make_unique<juce::AudioParameterFloat> (
        makeId (definition.id), definition.name,
        juce::NormalisableRange<float> (definition.minimum, definition.maximum, definition.step),
        definition.defaultValue, attributes);
}

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const ParameterDefinitions::FloatParameter& definition)
{
    return makeFloat (definition, readsLeadingNumber (definition));
}

std::unique_ptr<juce::AudioParameterBool> makeBool (const ParameterDefinitions::BoolParameter& definition)
{
    return std::make_unique<juce::AudioParameterBool> (makeId (definition.id), definition.name,
                                                       definition.defaultValue);
}

// "mix" is stored as a fraction and shown as a whole percentage.
juce::String mixToText (float value, int)
{
    return juce::String (juce::roundToInt (value * 100.0f)) + "%";
}

// Lenient on purpose: everything but digits and the point is dropped, so "75 %" and "75" both read
// as 0.75 (and "-20%" as 0.2).
float mixFromText (const juce::String& text)
{
    const auto percent = text.retainCharacters ("0123456789.").getDoubleValue();
    return clampedToRange (percent / 100.0, ParameterDefinitions::mix);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout NorrowAudioProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;
    list.push_back (makeFloat (ParameterDefinitions::threshold));
    list.push_back (makeFloat (ParameterDefinitions::ratio));
    list.push_back (makeFloat (ParameterDefinitions::attack));
    list.push_back (makeFloat (ParameterDefinitions::release));
    list.push_back (makeFloat (ParameterDefinitions::makeup));
    list.push_back (makeFloat (ParameterDefinitions::mix, juce::AudioParameterFloatAttributes()
                                                              .withStringFromValueFunction (mixToText)
                                                              .withValueFromStringFunction (mixFromText)));
    list.push_back (makeBool (ParameterDefinitions::normalMode));
    list.push_back (makeBool (ParameterDefinitions::bypass));
    return {list.begin(), list.end()};
}
