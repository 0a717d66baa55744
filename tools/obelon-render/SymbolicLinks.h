// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Symbolic links read with our own calls rather than juce::File's, which hand the link's bytes to
// JUCE's UTF-8 decoder unchecked.
namespace SymbolicLinks
{
// What the link `file` names (a relative target taken from the link's folder), or nothing when
// `file` is not a symbolic link. Throws ToolError (file) when the link's text is not UTF-8.
std::optional<juce::File> readTarget (const juce::File& file);

// `file` with each symbolic link at its end replaced by what it names, in turn, whether or not the
// last one exists. Throws ToolError (file) for a link that is not UTF-8 and for more links in a row
// than the kernel follows; the message says what is wrong, not which file was being looked for.
juce::File followToTheEnd (const juce::File& file);
} // namespace SymbolicLinks
