// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// Ctrl-C (SIGINT) and SIGTERM first only raise a flag: the render loops poll it between blocks and
// unwind normally, so every temporary file is removed on the way out. A second signal ends the
// program at once, for a run stuck where nothing polls the flag; it still removes the temporary
// files registered below before it exits.
namespace Interruption
{
void installHandlers();
bool requested() noexcept;

// Keeps a file's path where the second signal's handler can reach it without allocating, for as
// long as this object lives.
class RegisteredFile
{
public:
    explicit RegisteredFile (const juce::File& file);
    ~RegisteredFile();

private:
    int slot = -1; // -1: no slot was free, or the path was too long to keep

    JUCE_DECLARE_NON_COPYABLE (RegisteredFile)
};
} // namespace Interruption
