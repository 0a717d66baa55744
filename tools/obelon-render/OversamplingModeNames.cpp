// SPDX-License-Identifier: GPL-3.0-or-later
#include "OversamplingModeNames.h"

#include "OversamplingModes.h"
#include "ToolError.h"

#include <array>

namespace
{
struct NamedMode
{
    const char* name;
    int mode;
};

// The order here fixes the order of choices(), and its first entry is the name describe() falls
// back to.
constexpr std::array<NamedMode, 3> kModes{{{"normal", OversamplingModes::normal},
                                           {"hd", OversamplingModes::hd},
                                           {"hyper", OversamplingModes::hyper}}};
} // namespace

// Matching trims the text and ignores case, so " HD " and "Hyper" are both accepted; anything else
// throws.
int OversamplingModeNames::parse (const juce::String& name)
{
    for (const auto& entry : kModes)
        if (name.trim().equalsIgnoreCase (entry.name))
            return entry.mode;

    throw ToolError::usage ("--mode must be one of " + choices() + ", not '" + name + "'");
}

juce::String OversamplingModeNames::choices()
{
    juce::StringArray names;
    for (const auto& entry : kModes)
        names.add (entry.name);
    return names.joinIntoString ("|");
}

juce::String OversamplingModeNames::describe (int mode)
{
    // The processor runs any unknown stored mode like NORMAL.
    auto name = juce::String (kModes.front().name);
    // The last matching entry's name wins. The factor, though, always comes from
    // factorForMode(mode) as given.
    for (const auto& entry : kModes)
        if (entry.mode == mode)
            name = entry.name;

    return name.toUpperCase() + " (" + juce::String (OversamplingModes::factorForMode (mode)) + "x)";
}
