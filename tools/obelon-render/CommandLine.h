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

    juce::String inputPath;  // empty: render the built-in demo signal
    juce::String outputPath; // empty: a name derived from the input, or the demo's name
    juce::String modeName;   // empty: the processor's (or the loaded state's) mode
    juce::String statePath;
    juce::String saveStatePath;
    std::vector<ParameterSetting> parameters;
    bool floatOutput = false;
    bool compensateLatency = true;
    bool showHelp = false;
};

// Throws ToolError (usage) for a missing value or a second input file.
RenderOptions parseCommandLine (const juce::StringArray& arguments);

// `parameterHelp` lists the processor's parameters, one a line.
juce::String usageText (const juce::String& parameterHelp);
