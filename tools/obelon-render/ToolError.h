#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

// Every failure the tool reports ends the run through one of these: the message goes to standard
// error and the code becomes the exit status. Nothing is written once one has been thrown.
namespace ExitCodes
{
inline constexpr int success = 0;
inline constexpr int fileProblem = 1;   // an input, output or state file that cannot be used
inline constexpr int usage = 2;         // the command line itself is wrong
inline constexpr int interrupted = 130; // 128 + SIGINT, as shells report it
} // namespace ExitCodes

class ToolError final : public std::runtime_error
{
public:
    ToolError (const juce::String& message, int code)
        : std::runtime_error (message.toStdString())
        , exitCode (code)
    {
    }

    static ToolError usage (const juce::String& message) { return {message, ExitCodes::usage}; }
    static ToolError file (const juce::String& message) { return {message, ExitCodes::fileProblem}; }
    static ToolError interrupted() { return {"interrupted; nothing was written", ExitCodes::interrupted}; }

    const int exitCode;
};
