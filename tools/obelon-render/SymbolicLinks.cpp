// SPDX-License-Identifier: GPL-3.0-or-later
#include "SymbolicLinks.h"

#include "OutsideText.h"
#include "ToolError.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// As the kernel's own limit on links followed in one path (ELOOP).
constexpr int kMaxLinksFollowed = 40;

juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}
} // namespace

std::optional<juce::File> SymbolicLinks::readTarget (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat status
    {
    };
    if (lstat (path.toRawUTF8(), &status) != 0 || !S_ISLNK (status.st_mode))
        return std::nullopt;

    char target[PATH_MAX];
    const auto length = readlink (path.toRawUTF8(), target, sizeof (target));
    if (length < 0)
        return std::nullopt;

    const auto size = static_cast<std::size_t> (length);
    const auto text = OutsideText::decode (target, size);
    if (!text.has_value())
        throw ToolError::file ("the symbolic link " + quoted (file) +
                               " names a file that is not UTF-8 text ('" +
                               OutsideText::escaped (target, size) + "')");
    return file.getSiblingFile (*text);
}

juce::File SymbolicLinks::followToTheEnd (const juce::File& file)
{
    auto target = file;
    for (int followed = 0;; ++followed)
    {
        const auto next = readTarget (target);
        if (!next.has_value())
            return target;
        if (followed == kMaxLinksFollowed)
            throw ToolError::file ("too many symbolic links");
        target = *next;
    }
}
