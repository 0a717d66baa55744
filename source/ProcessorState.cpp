#include "PluginProcessor.h"
#include "StateDocumentLimits.h"

#include <cmath>

namespace
{
const juce::Identifier kOsModeAttribute{"currentOsMode"};
const juce::Identifier kUiScaleAttribute{"uiScale"};
const juce::Identifier kValueProperty{"value"};

constexpr int kDefaultOsMode = -1;
constexpr double kDefaultUiScale = 1.0;

// Anything outside this range would open an empty or a screen-filling window.
constexpr double kMinUiScale = 0.5;
constexpr double kMaxUiScale = 4.0;

double sanitisedUiScale (double scale)
{
    return std::isfinite (scale) && scale >= kMinUiScale && scale <= kMaxUiScale ? scale : kDefaultUiScale;
}

// JUCE reads "nan" and "inf" as numbers and its range clamp lets a NaN through, which would make
// every output sample NaN. Such a value loads as the parameter's default, as a missing one does.
void removeNonFiniteValues (juce::ValueTree& tree)
{
    for (auto child : tree)
        if (child.hasProperty (kValueProperty) &&
            !std::isfinite (static_cast<double> (child[kValueProperty])))
            child.removeProperty (kValueProperty, nullptr);
}
} // namespace

void NorrowAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto xml = parameters.copyState().createXml();
    xml->setAttribute (kOsModeAttribute, currentOsMode.load());
    xml->setAttribute (kUiScaleAttribute, uiScale.load());

    juce::MemoryOutputStream stream (destData, true);
    xml->writeTo (stream);
}

void NorrowAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A negative size would make JUCE read up to the first NUL, past what the caller handed us. A
    // document too large or too deeply nested to parse safely counts as unreadable, and so does
    // one that is not UTF-8: on a broken sequence JUCE's parser reads past the end or never ends.
    const auto* bytes = static_cast<const char*> (data);
    const auto text =
        bytes != nullptr && sizeInBytes > 0 &&
                StateDocumentLimits::isAcceptable (bytes, static_cast<std::size_t> (sizeInBytes)) &&
                juce::CharPointer_UTF8::isValidString (bytes, sizeInBytes)
            ? juce::String::fromUTF8 (bytes, sizeInBytes)
            : juce::String();

    if (const auto xml = juce::parseXML (text))
    {
        auto tree = juce::ValueTree::fromXml (*xml);
        removeNonFiniteValues (tree);
        parameters.replaceState (tree);
        currentOsMode = xml->getIntAttribute (kOsModeAttribute, kDefaultOsMode);
        // Stored as a float on purpose: the scale has always round-tripped through single precision.
        uiScale = sanitisedUiScale (
            static_cast<float> (xml->getDoubleAttribute (kUiScaleAttribute, kDefaultUiScale)));
    }
    else
    {
        currentOsMode = kDefaultOsMode;
        uiScale = kDefaultUiScale;
    }

    // Restored values take effect at once, without ramping from the old ones.
    controlsJumpToTargets = true;
    rebuildOversamplerIfOutdated();
}
