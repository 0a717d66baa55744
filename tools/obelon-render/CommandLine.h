// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToolError.h"

#include <juce_core/juce_core.h>

#include <vector>

// What the user asked for, as typed. Parameter names and values are checked later against the
// processor itself, so that every host parameter is reachable without a list kept here.
struct RenderOptions
{
    struct ParameterSetting
    {
        juce::String id;
        juce::String text;
    };

    juce::StringArray inputPaths; // none: render the built-in demo signal
    juce::String outputPath;      // empty: names derived from the inputs; with several inputs, a folder
    juce::String modeName;        // empty: the processor's (or the loaded state's) mode
    juce::String statePath;
    juce::String presetName; // a factory preset, instead of a state file
    juce::String saveStatePath;
    juce::String keyPath; // empty: the detector hears the input itself
    std::vector<ParameterSetting> parameters;
    int jobs = 0; // worker threads; 0: one per core
    bool plot = false;
    juce::String plotPath; // empty with `plot`: a picture beside each output
    bool floatOutput = false;
    bool measureLoudness = true;
    bool compensateLatency = true;
    bool showHelp = false;
    bool showVersion = false;
    bool listPresets = false;
};

// The words after the program's name. Linux hands them over as bytes, which are UTF-8 text: a
// name with an accent must reach the file system with the bytes it was typed with. Throws
// ToolError (usage) for a word that is not well-formed UTF-8.
juce::StringArray readArguments (int argc, const char* const* argv);

// `parameterIds` are the processor's host parameters, which are options too (in any case). Throws
// ToolError (usage) for an unknown option, a missing value, a --jobs value that is not a positive
// whole number, --plot FILE with several inputs, --preset with --state, --key given twice, and
// --key without an input.
RenderOptions parseCommandLine (const juce::StringArray& arguments, const juce::StringArray& parameterIds);

// The error for an option that is neither the tool's own nor a parameter.
ToolError unknownOption (const juce::String& name, const juce::StringArray& parameterIds);

// "obelon-render 1.0.0 (VEK Obelon Tube Compressor)": the project's version, from CMakeLists.txt.
juce::String versionText();

// `parameterHelp` lists the processor's parameters, one a line.
juce::String usageText (const juce::String& parameterHelp);
