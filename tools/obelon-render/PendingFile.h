#pragma once

#include <juce_core/juce_core.h>

// A file written under a temporary name in its destination's folder and moved over the
// destination only by commit(): a failed or interrupted run leaves neither a half-written file
// nor a changed destination. Until commit(), destroying it removes the temporary file.
class PendingFile
{
public:
    // Throws ToolError (file) when the destination is a folder or its folder cannot be written.
    explicit PendingFile (const juce::File& destination);

    const juce::File& getTemporaryFile() const noexcept { return temporary.getFile(); }
    const juce::File& getDestination() const noexcept { return temporary.getTargetFile(); }

    // Throws ToolError (file) when the move fails; the temporary file is then removed.
    void commit();

private:
    juce::TemporaryFile temporary;

    JUCE_DECLARE_NON_COPYABLE (PendingFile)
};
