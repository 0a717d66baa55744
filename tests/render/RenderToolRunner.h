// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

#include <string>
#include <vector>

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
    // A run that takes longer than this is stuck: it is killed and fails the test.
    static constexpr int defaultTimeoutMs = 120000;

    RunningTool (const juce::StringArray& arguments, const juce::File& workingDirectory,
                 const char* executable = OBELON_RENDER_EXECUTABLE);

    // Arguments and folder as raw bytes, which need not be UTF-8.
    RunningTool (const std::vector<std::string>& arguments, const std::string& workingDirectory,
                 const char* executable = OBELON_RENDER_EXECUTABLE);
    ~RunningTool();

    void sendSignal (int signalNumber) const;

    // True until the tool has ended (or was waited for).
    bool isRunning();

    // Waits for the tool to end, at most `timeoutMs`. A JUCE assertion it logs fails the running test.
    ToolRun wait (int timeoutMs = defaultTimeoutMs);

private:
    juce::TemporaryFile outputCapture{".txt"};
    juce::TemporaryFile errorCapture{".txt"};
    pid_t pid = -1;
    int endStatus = 0;
    bool ended = false;
};

ToolRun runTool (const juce::StringArray& arguments, const juce::File& workingDirectory);
ToolRun runTool (const std::vector<std::string>& arguments, const std::string& workingDirectory);
