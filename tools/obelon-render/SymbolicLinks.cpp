// SPDX-License-Identifier: GPL-3.0-or-later
#include "SymbolicLinks.h"

#include "OutsideText.h"
#include "ToolError.h"

#include <climits>
#include <cstdlib>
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

// Resolves every link and ".." through the C library's realpath into a PATH_MAX buffer. Gives
// nothing when the path cannot be resolved.
std::optional<std::string> realPath (const std::string& path)
{
    char resolved[PATH_MAX];
    if (realpath (path.c_str(), resolved) == nullptr)
        return std::nullopt;
    return std::string (resolved);
}

// A path that could not be resolved and bytes that OutsideText rejects both give nothing.
std::optional<juce::File> asFile (const std::optional<std::string>& path)
{
    if (!path.has_value())
        return std::nullopt;
    const auto text = OutsideText::decode (path->data(), path->size());
    if (!text.has_value())
        return std::nullopt;
    return juce::File (*text);
}
} // namespace

juce::File SymbolicLinks::asTheKernelFinds (const std::string& path)
{
    const auto asJuceSpellsIt = [&]
    { return juce::File (juce::String::fromUTF8 (path.data(), static_cast<int> (path.size()))); };

    // The last name is everything after the final slash, so "/a/b" gives the folder "/a" and the
    // name "b".
    const auto slash = path.rfind ('/');
    const auto name = slash == std::string::npos ? path : path.substr (slash + 1);
    // An empty, "." or ".." last name is itself a step the kernel resolves, so the whole path goes
    // to realpath.
    if (name.empty() || name == "." || name == "..")
        return asFile (realPath (path)).value_or (asJuceSpellsIt());

    // A slash at index 0 makes the folder the root, so "/x" gives "/". The last name is never
    // resolved.
    const auto folder = slash == 0 ? std::string ("/") : path.substr (0, slash);
    if (const auto real = asFile (realPath (folder)); real.has_value())
        if (const auto last = OutsideText::decode (name.data(), name.size()); last.has_value())
            return real->getChildFile (*last);
    return asJuceSpellsIt();
}

std::optional<juce::File> SymbolicLinks::readTarget (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat status
    {
    };
    if (lstat (path.toRawUTF8(), &status) != 0 || !S_ISLNK (status.st_mode))
        return std::nullopt;

    char target[PATH_MAX];
    // readlink adds no terminator, so the returned length alone bounds the text.
    const auto length = readlink (path.toRawUTF8(), target, sizeof (target));
    if (length < 0)
        return std::nullopt;

    const auto size = static_cast<std::size_t> (length);
    const auto text = OutsideText::decode (target, size);
    if (!text.has_value())
        throw ToolError::file ("the symbolic link " + quoted (file) +
                               " names a file that is not UTF-8 text ('" +
                               OutsideText::escaped (target, size) + "')");
    // An absolute target is resolved on its own. A relative one is joined to the link's real
    // folder below.
    if (text->startsWithChar ('/'))
        return asTheKernelFinds (text->toStdString());
    // The link's folder as it really is: the target's ".." climb from there, not from the path as
    // it was spelt.
    const auto folder = asFile (realPath (file.getParentDirectory().getFullPathName().toStdString()));
    // When the link's folder cannot be resolved, the target is taken beside the link as spelt.
    if (!folder.has_value())
        return file.getSiblingFile (*text);
    return asTheKernelFinds (folder->getFullPathName().toStdString() + "/" + text->toStdString());
}

juce::File SymbolicLinks::followToTheEnd (const juce::File& file)
{
    auto target = file;
    for (int followed = 0;; ++followed)
    {
        const auto next = readTarget (target);
        if (!next.has_value())
            return target;
        // The count is checked only after another link is found. A chain of 40 links resolves, and
        // a 41st link throws.
        if (followed == kMaxLinksFollowed)
            throw ToolError::file ("too many symbolic links");
        target = *next;
    }
}
