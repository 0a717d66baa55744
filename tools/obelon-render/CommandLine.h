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
    juce::String saveStatePath;
    std::vector<ParameterSetting> parameters;
    int jobs = 0; // worker threads; 0: one per core
    bool plot = false;
    juce::String plotPath; // empty with `plot`: a picture beside each output
    bool floatOutput = false;
    bool compensateLatency = true;
    bool showHelp = false;
};

// The words after the program's name. Linux hands them over as bytes, which are UTF-8 text: a
// name with an accent must reach the file system with the bytes it was typed with. Throws
// ToolError (usage) for a word that is not well-formed UTF-8.
juce::StringArray readArguments (int argc, const char* const* argv);

// Throws ToolError (usage) for a missing value, a --jobs value that is not a positive whole number,
// and --plot FILE with several inputs.
RenderOptions parseCommandLine (const juce::StringArray& arguments);

// `parameterHelp` lists the processor's parameters, one a line.
juce::String usageText (const juce::String& parameterHelp);
