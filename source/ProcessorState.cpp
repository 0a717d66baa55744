// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginProcessor.h"
#include "StateDocumentLimits.h"

#include <cmath>

namespace
{
const juce::Identifier kOsModeAttribute{"currentOsMode"};
const juce::Identifier kUiScaleAttribute{"uiScale"};
const juce::Identifier kValueProperty{"value"};
const juce::Identifier kIdProperty{"id"};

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

// JUCE keeps both of two equal attributes as properties of the tree. Reading takes the first and
// writing the last, so a restored document would save another value than the one loaded.
void keepFirstOfEqualProperties (juce::ValueTree& tree)
{
    juce::NamedValueSet first;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (const auto name = tree.getPropertyName (i); !first.contains (name))
            first.set (name, tree[name]);

    if (first.size() != tree.getNumProperties())
    {
        tree.removeAllProperties (nullptr);
        for (const auto& property : first)
            tree.setProperty (property.name, property.value, nullptr);
    }

    for (auto child : tree)
        keepFirstOfEqualProperties (child);
}
} // namespace

// JUCE writes a parameter's value into the tree only when it has changed since. After a restore the
// tree still holds what was loaded: no value where the document had none, the second of two "value"
// attributes where the parameter took the first. The document must say what the plug-in plays.
void NorrowAudioProcessor::writeValuesInUse (juce::ValueTree& state)
{
    for (auto* parameter : getParameters())
    {
        const auto& id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID();
        auto child = state.getChildWithProperty (kIdProperty, id);
        if (child.isValid())
            child.setProperty (kValueProperty, parameters.getRawParameterValue (id)->load(), nullptr);
    }
}

void NorrowAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    writeValuesInUse (state);
    const auto xml = state.createXml();
    xml->setAttribute (kOsModeAttribute, currentOsMode.load());
    xml->setAttribute (kUiScaleAttribute, uiScale.load());

    juce::MemoryOutputStream stream (destData, true);
    xml->writeTo (stream);
}

void NorrowAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A negative size would make JUCE read up to the first NUL, past what the caller handed us. A
    // document that JUCE's parser cannot read safely counts as unreadable (StateDocumentLimits):
    // too large or too deeply nested, not UTF-8 (on a broken sequence the parser reads past the end
    // or never ends, and an overlong form would be saved back as another character), or declaring
    // entities that expand without end.
    const auto* bytes = static_cast<const char*> (data);
    const auto text =
        bytes != nullptr && sizeInBytes > 0 &&
                StateDocumentLimits::isAcceptable (bytes, static_cast<std::size_t> (sizeInBytes))
            ? juce::String::fromUTF8 (bytes, sizeInBytes)
            : juce::String();

    auto mode = kDefaultOsMode;
    if (const auto xml = juce::parseXML (text))
    {
        auto tree = juce::ValueTree::fromXml (*xml);
        keepFirstOfEqualProperties (tree);
        removeNonFiniteValues (tree);
        parameters.replaceState (tree);
        mode = xml->getIntAttribute (kOsModeAttribute, kDefaultOsMode);
        // Stored as a float on purpose: the scale has always round-tripped through single precision.
        uiScale = sanitisedUiScale (
            static_cast<float> (xml->getDoubleAttribute (kUiScaleAttribute, kDefaultUiScale)));
    }
    else
        uiScale = kDefaultUiScale;

    // Restored values take effect at once, without ramping from the old ones; a restore in the
    // middle of a stream changes nothing audible when nothing changed.
    const juce::ScopedLock turn (modeLock);
    if (engine != nullptr)
        engine->jumpToSettings();
    setOversamplingMode (mode);
}
