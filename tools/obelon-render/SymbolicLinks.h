// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// Symbolic links read with our own calls rather than juce::File's, which hand the link's bytes to
// JUCE's UTF-8 decoder unchecked.
namespace SymbolicLinks
{
// An absolute path named as the kernel finds it: its folder's real path (every link and ".." in
// it taken in the order the kernel takes them) with its last name, whether or not a file of that
// name exists; a link there is left alone. juce::File removes ".." as text, which is wrong after a
// link ("alias/.." is the folder above the link's target, not the link's own folder). Where the
// folder does not exist, or its real path is not UTF-8 text, the path as juce::File spells it.
juce::File asTheKernelFinds (const std::string& path);

// What the link `file` names (a relative target taken from the link's folder as the kernel finds
// it), or nothing when `file` is not a symbolic link. Throws ToolError (file) when the link's text
// is not UTF-8.
std::optional<juce::File> readTarget (const juce::File& file);

// `file` with each symbolic link at its end replaced by what it names, in turn, whether or not the
// last one exists. Throws ToolError (file) for a link that is not UTF-8 and for more links in a row
// than the kernel follows; the message says what is wrong, not which file was being looked for.
juce::File followToTheEnd (const juce::File& file);
} // namespace SymbolicLinks
