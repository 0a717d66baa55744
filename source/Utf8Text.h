// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace Utf8Text
{
// True when the bytes are well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut short. JUCE's parsers read past the end of text that is not
// UTF-8, and JUCE's own check differs between versions and lets overlong forms through, which its
// XML parser then reads as other characters than a save writes back.
bool isWellFormed (const char* data, std::size_t size) noexcept;
} // namespace Utf8Text
