// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommandLine.h"
#include "FileRender.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace OutputPaths
{
// The demo render lands in the current folder under this name.
inline constexpr const char* demoFileName = "obelon-demo.wav";

// Without -o, "song.flac" renders to "song-obelon.wav" beside it.
inline constexpr const char* renderedSuffix = "-obelon.wav";

// --plot without a name: the picture goes beside the output, "song-obelon.png".
inline constexpr const char* pictureExtension = ".png";

// The current folder, read with getcwd and checked to be UTF-8 (juce::File's own reading is not).
// Throws ToolError (file) when it cannot be read or is not UTF-8.
juce::File currentFolder();

// A path as typed, relative to the current folder. Throws as currentFolder() does for a relative
// path.
juce::File resolve (const juce::String& path);

// One job per input (or one for the demo). A single input renders to -o or beside itself. -o
// names a folder (made when missing) with several inputs, and with one when it ends with '/' or
// names an existing folder; each output takes its input's name there ("obelon-demo.wav" for the
// demo). Throws ToolError (usage) when -o names a folder and a file is there, and when anything
// written (outputs, pictures, `savedState`) would overwrite an input, the key, the --state document
// (but for `savedState`, which may update it) or another thing written, where the kernel would put it:
// under either name, through a link or a hard link, or through a link whose file is not there yet.
std::vector<FileJob> planJobs (const RenderOptions& options, const juce::File& savedState);

// True when both name the same existing file, whatever the spelling (links included).
bool sameFile (const juce::File& a, const juce::File& b);

// True for an existing regular file, or a link to one: not a folder, pipe or device.
bool isRegularFile (const juce::File& file);
} // namespace OutputPaths
