// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommandLine.h"
#include "OfflineRenderer.h"

#include <functional>
#include <optional>

// What every file of a run is rendered with, read from the command line once and applied to each
// file's own processor in the same order: the saved state, then the mode, then the parameters.
struct ProcessorSettings
{
    std::optional<juce::MemoryBlock> state;
    std::optional<int> mode;
    std::vector<RenderOptions::ParameterSetting> parameters;

    // Returns a note per value that had to be clamped. Throws ToolError (usage) for an unknown
    // parameter or a value that is not one.
    juce::StringArray applyTo (NorrowAudioProcessor& processor) const;
};

// One input and where its results go.
struct FileJob
{
    juce::File input;  // none: the built-in demo signal
    juce::File output; // in the format its name asks for (OutputFormats)
    juce::File plot;   // none: no picture
};

struct FileRenderOptions
{
    RenderSettings render;
    bool floatOutput = false;
};

// What the summary of one file reports besides the render's own measurements.
struct FileRenderReport
{
    RenderResult result;
    juce::String sourceDescription;
    juce::String settingsDescription;
    juce::String outputFormat;
    juce::String clippingNote; // when the output went above 0 dBFS and its format clipped it
    juce::File output;
    juce::File picture; // none without --plot
    double sampleRate = 0.0;
    juce::int64 lengthInSamples = 0;
};

struct FileRenderCallbacks
{
    std::function<void (double audioSeconds)> started; // once the input is open
    std::function<void (double fractionDone)> progress;
};

// Renders one file with a processor of its own: reads the input, writes the output (and the
// picture) under temporary names, and moves them into place only when everything worked.
// Throws ToolError for every failure, including an output that is not finite and an
// interruption; nothing is written then.
FileRenderReport renderFile (const FileJob& job, const ProcessorSettings& settings,
                             const FileRenderOptions& options, const FileRenderCallbacks& callbacks);
