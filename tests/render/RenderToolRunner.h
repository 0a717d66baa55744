#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

// Runs the built obelon-render as a user does: in a working folder of the test's choosing, with
// its standard output and error captured and its exit status as the shell reports it.
struct ToolRun
{
    int exitCode = -1;
    juce::String output;
    juce::String errors;
};

class RunningTool
{
public:
    RunningTool (const juce::StringArray& arguments, const juce::File& workingDirectory);
    ~RunningTool();

    void sendSignal (int signalNumber) const;

    // Waits for the tool to end. A JUCE assertion it logs fails the running test.
    ToolRun wait();

private:
    juce::TemporaryFile outputCapture{".txt"};
    juce::TemporaryFile errorCapture{".txt"};
    pid_t pid = -1;
};

ToolRun runTool (const juce::StringArray& arguments, const juce::File& workingDirectory);
