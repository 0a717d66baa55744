// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Interruption.h"

#include <juce_core/juce_core.h>

// A file written under a temporary name in its destination's folder and moved over the
// destination only by commit(): a failed or interrupted run leaves neither a half-written file
// nor a changed destination. Until commit(), destroying it removes the temporary file.
//
// A destination that is a symbolic link is written through: the file it names is replaced and the
// link stays. An existing destination keeps its permissions. Anything but a regular file (a
// device, a pipe) is refused: a WAV writer seeks back to its header at the end, and renaming
// over a device node would replace the node itself.
class PendingFile
{
public:
    // Throws ToolError (file) when the destination is a folder or not a regular file, or when its
    // folder cannot be written.
    explicit PendingFile (const juce::File& destination);

    const juce::File& getTemporaryFile() const noexcept { return temporary.getFile(); }

    // The file that commit() replaces: the destination, or the file its links lead to.
    const juce::File& getDestination() const noexcept { return temporary.getTargetFile(); }

    // Throws ToolError (file) when the move fails; the temporary file is then removed.
    void commit();

private:
    juce::TemporaryFile temporary;
    Interruption::RegisteredFile registration;

    JUCE_DECLARE_NON_COPYABLE (PendingFile)
};
