// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace AaxRegistration
{
// AAX hosts read a four-character code with its first character in the most significant byte.
using FourCharCode = std::uint32_t;

constexpr FourCharCode fourCharCode (const char (&text)[5]) noexcept
{
    FourCharCode code = 0;
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | static_cast<std::uint8_t> (text[i]);
    return code;
}

inline juce::String fourCharText (FourCharCode code)
{
    juce::String text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += juce::String::charToString (static_cast<juce::juce_wchar> ((code >> shift) & 0xffu));
    return text;
}
} // namespace AaxRegistration
