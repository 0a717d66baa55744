// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutsideText.h"

#include "Utf8Text.h"

std::optional<juce::String> OutsideText::decode (const char* data, std::size_t size)
{
    // Checked first, so JUCE's UTF-8 decoder only ever sees well-formed bytes. `size` bounds the
    // read, and no terminating zero is needed.
    if (!Utf8Text::isWellFormed (data, size))
        return std::nullopt;
    return juce::String (juce::CharPointer_UTF8 (data), juce::CharPointer_UTF8 (data + size));
}

// Example: the byte 0xE9 becomes "\xe9" and a tab becomes "\x09"; the padding keeps every escape
// at two hex digits.
juce::String OutsideText::escaped (const char* data, std::size_t size)
{
    juce::String text;
    for (std::size_t i = 0; i < size; ++i)
    {
        const auto byte = static_cast<unsigned char> (data[i]);
        if (byte >= ' ' && byte <= '~')
            text += static_cast<char> (byte);
        else
            text += "\\x" + juce::String::toHexString (static_cast<int> (byte)).paddedLeft ('0', 2);
    }
    return text;
}
