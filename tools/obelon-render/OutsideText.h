// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Text from outside the program (the command line, the file system's names and links) becomes a
// juce::String only here, and only when Utf8Text finds it well-formed: JUCE's decoder reads past
// the end of text that is not, and turns it into other characters than were typed.
namespace OutsideText
{
// The bytes as text, or nothing when they are not well-formed UTF-8.
std::optional<juce::String> decode (const char* data, std::size_t size);

// The bytes for a message: printable ASCII as it is, every other byte as \xNN, so that a name in
// another encoding shows where it differs.
juce::String escaped (const char* data, std::size_t size);
} // namespace OutsideText
