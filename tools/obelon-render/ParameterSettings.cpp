// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParameterSettings.h"

#include "ParameterUnits.h"
#include "ToolError.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace
{
// The words AudioParameterBool::getValueForText understands; anything else would silently read as off.
const juce::StringArray kSwitchWords{"on", "off", "yes", "no", "true", "false", "1", "0"};

// The id matches case-insensitively and the first match is returned. Parameters that are not
// RangedAudioParameter can never be found or set.
juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID().equalsIgnoreCase (id))
                return ranged;
    return nullptr;
}

bool isSwitch (const juce::RangedAudioParameter& parameter)
{
    return dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr;
}

// "mix" shows a percentage of a 0..1 value, so it also takes one.
bool showsPercent (const juce::RangedAudioParameter& parameter)
{
    // Decided from the parameter's current display text, so it depends on how that parameter
    // formats its value.
    return parameter.getCurrentValueAsText().endsWithChar ('%');
}

// The whole trimmed text must parse as one number. Trailing characters ("3dB"), an out-of-range
// value (errno set, as for "1e999"), and nan or inf are all refused.
std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    if (trimmed.empty())
        return std::nullopt;

    char* end = nullptr;
    errno = 0;
    const auto value = std::strtod (trimmed.c_str(), &end);
    if (end != trimmed.c_str() + trimmed.size() || errno != 0 || !std::isfinite (value))
        return std::nullopt;
    return value;
}

juce::String textAt (const juce::RangedAudioParameter& parameter, float normalisedValue)
{
    return parameter.getText (normalisedValue, 0);
}

void setSwitch (juce::RangedAudioParameter& parameter, const juce::String& text)
{
    // The word list is compared ignoring case, so "ON" passes the check before getValueForText
    // converts it.
    if (!kSwitchWords.contains (text.trim(), true))
        throw ToolError::usage ("--" + parameter.getParameterID() + " takes on or off, not '" + text + "'");

    parameter.setValueNotifyingHost (parameter.getValueForText (text.trim()));
}

// Returns a note when the value had to be clamped.
juce::String setNumber (juce::RangedAudioParameter& parameter, const juce::String& text)
{
    // A trailing % is honoured only on a parameter that displays percent; "80%" becomes 80 and
    // then 0.8. On other parameters the % stays and makes parsing fail.
    const auto percent = showsPercent (parameter) && text.trim().endsWithChar ('%');
    const auto number = parseNumber (percent ? text.trim().dropLastCharacters (1) : text);
    if (!number.has_value())
        throw ToolError::usage ("--" + parameter.getParameterID() + " takes a number, not '" + text + "'");

    const auto requested = percent ? *number / 100.0 : *number;
    const auto& range = parameter.getNormalisableRange();
    const auto lowest = static_cast<double> (range.start);
    const auto highest = static_cast<double> (range.end);
    // Clamped in the parameter's own units before normalising. Example: "150%" on a 0..1 range
    // requests 1.5, stores 1.0 and yields a note.
    const auto clamped = juce::jlimit (lowest, highest, requested);

    // The parameter snaps the value to its step as it stores it, as with a host's text entry.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (static_cast<float> (clamped)));

    if (requested >= lowest && requested <= highest)
        return {};

    // The clamped value is reported from the parameter after storing, so any step snapping shows
    // in the note.
    auto note = "--" + parameter.getParameterID() + " " + text.trim() + " is outside " +
                textAt (parameter, 0.0f) + " to " + textAt (parameter, 1.0f) + "; clamped to " +
                parameter.getCurrentValueAsText();
    // For a percent parameter given a plain number, the hint shows the same text with %. Example:
    // "80" clamped to 100% suggests "80%".
    if (showsPercent (parameter) && !percent)
        note << " (it takes a fraction, or a percentage written with %: " << text.trim() << "%)";
    return note;
}
} // namespace

// Settings are applied in command-line order and the last one for an id wins. An unknown id throws
// partway through, leaving any earlier settings already applied.
juce::StringArray ParameterSettings::apply (juce::AudioProcessor& processor,
                                            const std::vector<RenderOptions::ParameterSetting>& settings)
{
    juce::StringArray notes;

    for (const auto& setting : settings)
    {
        auto* parameter = findParameter (processor, setting.id);
        if (parameter == nullptr)
            throw unknownOption (setting.id, ids (processor));

        if (isSwitch (*parameter))
            setSwitch (*parameter, setting.text);
        else if (const auto note = setNumber (*parameter, setting.text); note.isNotEmpty())
            notes.add (note);
    }

    return notes;
}

juce::StringArray ParameterSettings::ids (juce::AudioProcessor& processor)
{
    juce::StringArray found;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            found.add (ranged->getParameterID());
    return found;
}

juce::String ParameterSettings::describeRanges (juce::AudioProcessor& processor)
{
    juce::String lines;

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const auto& id = ranged->getParameterID();
        // Options are padded to 15 characters so the range text lines up in a column for ids of up
        // to 13 characters.
        const auto option = ("--" + id).paddedRight (' ', 15);
        const auto defaultText = textAt (*ranged, ranged->getDefaultValue());
        const auto withUnit = [&id] (const juce::String& text)
        { return ParameterUnits::withUnit (id, text); };

        if (isSwitch (*ranged))
            lines << "  " << option << "on|off (default " << defaultText.toLowerCase() << ")\n";
        else
            lines << "  " << option << withUnit (textAt (*ranged, 0.0f)) << " to "
                  << withUnit (textAt (*ranged, 1.0f)) << " (default " << withUnit (defaultText) << ")"
                  << (showsPercent (*ranged) ? ": a fraction (0.8) or a percentage (80%)" : "") << "\n";
    }

    return lines;
}

// One "id value" pair per ranged parameter, each showing its current display text.
juce::String ParameterSettings::describeValues (juce::AudioProcessor& processor)
{
    juce::StringArray values;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values.add (ranged->getParameterID() + " " + ranged->getCurrentValueAsText());
    return values.joinIntoString (", ");
}
