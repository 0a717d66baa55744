// SPDX-License-Identifier: GPL-3.0-or-later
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
    ToolError (const juce::String& text, int code)
        : std::runtime_error (text.toStdString())
        , message (text)
        , exitCode (code)
    {
    }

    static ToolError usage (const juce::String& message) { return {message, ExitCodes::usage}; }
    static ToolError file (const juce::String& message) { return {message, ExitCodes::fileProblem}; }
    static ToolError interrupted() { return {"interrupted; nothing was written", ExitCodes::interrupted}; }

    // What to print: what() holds the same text as UTF-8 bytes, which juce::String's plain
    // constructor would read as Latin-1.
    const juce::String message;
    const int exitCode;
};
