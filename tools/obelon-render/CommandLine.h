#pragma once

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
    std::vector<ParameterSetting> parameters;
    int jobs = 0; // worker threads; 0: one per core
    bool plot = false;
    juce::String plotPath; // empty with `plot`: a picture beside each output
    bool floatOutput = false;
    bool compensateLatency = true;
    bool showHelp = false;
    bool listPresets = false;
};

// Throws ToolError (usage) for a missing value, a --jobs value that is not a positive whole number,
// --plot FILE with several inputs, and --preset with --state.
RenderOptions parseCommandLine (const juce::StringArray& arguments);

// `parameterHelp` lists the processor's parameters, one a line.
juce::String usageText (const juce::String& parameterHelp);
