#include "ParameterSpecs.h"
#include "PluginProcessor.h"

namespace
{
// The only parameter versions ever shipped: IDs carry version hint 0.
constexpr int kParameterVersionHint = 0;

juce::ParameterID makeId (const char* id) { return { id, kParameterVersionHint }; }

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const ParameterSpecs::FloatSpec& spec,
                                                      const juce::AudioParameterFloatAttributes& attributes = {})
{
    return std::make_unique<juce::AudioParameterFloat> (
        makeId (spec.id), spec.name, juce::NormalisableRange<float> (spec.minimum, spec.maximum, spec.step),
        spec.defaultValue, attributes);
}

std::unique_ptr<juce::AudioParameterBool> makeBool (const ParameterSpecs::BoolSpec& spec)
{
    return std::make_unique<juce::AudioParameterBool> (makeId (spec.id), spec.name, spec.defaultValue);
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
    const auto percent = static_cast<float> (text.retainCharacters ("0123456789.").getDoubleValue());
    return juce::jlimit (0.0f, 1.0f, percent / 100.0f);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout NorrowAudioProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;
    list.push_back (makeFloat (ParameterSpecs::threshold));
    list.push_back (makeFloat (ParameterSpecs::ratio));
    list.push_back (makeFloat (ParameterSpecs::attack));
    list.push_back (makeFloat (ParameterSpecs::release));
    list.push_back (makeFloat (ParameterSpecs::makeup));
    list.push_back (makeFloat (ParameterSpecs::mix, juce::AudioParameterFloatAttributes()
                                                       .withStringFromValueFunction (mixToText)
                                                       .withValueFromStringFunction (mixFromText)));
    list.push_back (makeBool (ParameterSpecs::normalMode));
    list.push_back (makeBool (ParameterSpecs::bypass));
    return { list.begin(), list.end() };
}
