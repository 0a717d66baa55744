// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// The project's version (OBELON_PROJECT_VERSION, from CMake) as hosts see it in a version code:
// one byte each for major, minor and patch, so 1.2.3 is 0x00010203.
inline juce::uint32 projectVersionCode()
{
    juce::uint32 code = 0;
    for (const auto& part : juce::StringArray::fromTokens (OBELON_PROJECT_VERSION, ".", {}))
        code = (code << 8) | static_cast<juce::uint32> (part.getIntValue());
    return code;
}

// The code as the registration tool prints it: "0x00010203".
inline juce::String projectVersionCodeText()
{
    return "0x" +
           juce::String::toHexString (static_cast<juce::int64> (projectVersionCode())).paddedLeft ('0', 8);
}
