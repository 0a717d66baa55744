// SPDX-License-Identifier: GPL-3.0-or-later
#include "PendingFile.h"

#include "SymbolicLinks.h"
#include "ToolError.h"

#include <sys/stat.h>

namespace
{
constexpr mode_t kPermissionBits = 07777;

juce::String cannotWrite (const juce::File& destination)
{
    return "cannot write '" + destination.getFullPathName() + "': ";
}

juce::File followLinks (const juce::File& destination)
{
    try
    {
        return SymbolicLinks::followToTheEnd (destination);
    }
    catch (const ToolError& error)
    {
        throw ToolError::file (cannotWrite (destination) + error.message);
    }
}

juce::File checkedDestination (const juce::File& destination)
{
    const auto target = followLinks (destination);
    if (target.isDirectory())
        throw ToolError::file (cannotWrite (destination) + "it is a folder");

    struct stat status
    {
    };
    if (stat (target.getFullPathName().toRawUTF8(), &status) == 0 && !S_ISREG (status.st_mode))
        throw ToolError::file (cannotWrite (destination) + "it is not a regular file");

    const auto folder = target.getParentDirectory();
    if (!folder.isDirectory())
        throw ToolError::file (cannotWrite (destination) + "the folder '" + folder.getFullPathName() +
                               "' does not exist");
    return target;
}

// The temporary file replaces the destination whole, so it takes over the old file's permissions.
void copyPermissions (const juce::File& from, const juce::File& to)
{
    struct stat status
    {
    };
    if (stat (from.getFullPathName().toRawUTF8(), &status) == 0)
        chmod (to.getFullPathName().toRawUTF8(), status.st_mode & kPermissionBits);
}
} // namespace

PendingFile::PendingFile (const juce::File& destination)
    : temporary (checkedDestination (destination), juce::TemporaryFile::useHiddenFile)
    , registration (temporary.getFile())
{
    // Created now, so that an unwritable folder is reported before any work is done.
    if (const auto result = temporary.getFile().create(); result.failed())
        throw ToolError::file ("cannot write in '" + getDestination().getParentDirectory().getFullPathName() +
                               "': " + result.getErrorMessage());
    copyPermissions (getDestination(), getTemporaryFile());
}

void PendingFile::commit()
{
    // A rename within one folder: the destination changes in one step or not at all.
    if (!temporary.overwriteTargetFileWithTemporary())
        throw ToolError::file ("cannot replace '" + getDestination().getFullPathName() + "'");
}
