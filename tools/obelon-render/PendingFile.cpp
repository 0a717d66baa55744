#include "PendingFile.h"

#include "ToolError.h"

namespace
{
const juce::File& checkedDestination (const juce::File& destination)
{
    if (destination.isDirectory())
        throw ToolError::file ("cannot write '" + destination.getFullPathName() + "': it is a folder");

    const auto folder = destination.getParentDirectory();
    if (!folder.isDirectory())
        throw ToolError::file ("cannot write '" + destination.getFullPathName() + "': the folder '" +
                               folder.getFullPathName() + "' does not exist");
    return destination;
}
} // namespace

PendingFile::PendingFile (const juce::File& destination)
    : temporary (checkedDestination (destination), juce::TemporaryFile::useHiddenFile)
{
    // Created now, so that an unwritable folder is reported before any work is done.
    if (const auto result = temporary.getFile().create(); result.failed())
        throw ToolError::file ("cannot write in '" + destination.getParentDirectory().getFullPathName() +
                               "': " + result.getErrorMessage());
}

void PendingFile::commit()
{
    // A rename within one folder: the destination changes in one step or not at all.
    if (!temporary.overwriteTargetFileWithTemporary())
        throw ToolError::file ("cannot replace '" + getDestination().getFullPathName() + "'");
}
