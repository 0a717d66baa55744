#pragma once

#include "CommandLine.h"

#include <juce_core/juce_core.h>

namespace OutputPaths
{
// The demo render lands in the current folder under this name.
inline constexpr const char* demoFileName = "obelon-demo.wav";

// Without -o, "song.flac" renders to "song-obelon.wav" beside it.
inline constexpr const char* renderedSuffix = "-obelon.wav";

// A path as typed, relative to the current folder.
juce::File resolve (const juce::String& path);

juce::File chooseOutput (const RenderOptions& options);

// True when both name the same existing file, whatever the spelling (links included).
bool sameFile (const juce::File& a, const juce::File& b);

// True for an existing regular file, or a link to one: not a folder, pipe or device.
bool isRegularFile (const juce::File& file);
} // namespace OutputPaths
