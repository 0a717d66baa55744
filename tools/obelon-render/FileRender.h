// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommandLine.h"
#include "OfflineRenderer.h"

#include <functional>
#include <optional>

// What every file of a run is rendered with, read from the command line once and applied to each
// file's own processor in the same order: the saved state, then the mode, then the parameters,
// and last, for a keyed render, Key External, which --key asks for whatever the state says.
struct ProcessorSettings
{
    std::optional<juce::MemoryBlock> state;
    std::optional<int> mode;
    std::vector<RenderOptions::ParameterSetting> parameters;
    bool keyed = false; // the processor is the sidechain edition, its detector to hear the key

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
    juce::File key; // none: the detector hears the input
};

// What the summary of one file reports besides the render's own measurements.
struct FileRenderReport
{
    RenderResult result;
    juce::String sourceDescription;
    juce::String keyDescription; // empty without a key
    juce::String keyLengthNote;  // when the key is not as long as the input (KeyFile::describeLength)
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

// Renders one file with a processor of its own: reads the input (and the key), writes the output
// (and the picture) under temporary names, and moves them into place only when everything worked.
// Throws ToolError for every failure, including an output that is not finite, a key at another
// sample rate (usage) and an interruption; nothing is written then.
FileRenderReport renderFile (const FileJob& job, const ProcessorSettings& settings,
                             const FileRenderOptions& options, const FileRenderCallbacks& callbacks);
