// SPDX-License-Identifier: GPL-3.0-or-later
#include "StateDocumentLimits.h"

#include "Utf8Text.h"

#include <string_view>

namespace
{
// The position just past `terminator`, searched from `from`, or npos.
std::size_t skipPast (std::string_view text, std::size_t from, std::string_view terminator) noexcept
{
    const auto found = text.find (terminator, from);
    return found == std::string_view::npos ? found : found + terminator.size();
}

// The position of the '>' that closes the tag starting at `from`, past any quoted values, or npos.
std::size_t endOfTag (std::string_view text, std::size_t from) noexcept
{
    for (auto i = from; i < text.size(); ++i)
    {
        if (text[i] == '"' || text[i] == '\'')
        {
            i = text.find (text[i], i + 1);
            if (i == std::string_view::npos)
                return i;
        }
        else if (text[i] == '>')
            return i;
    }
    return std::string_view::npos;
}
} // namespace

namespace
{
bool nestsTooDeeply (std::string_view text) noexcept
{
    int depth = 0;

    for (auto i = text.find ('<'); i != std::string_view::npos; i = text.find ('<', i))
    {
        const auto rest = text.substr (i);
        if (rest.rfind ("<!--", 0) == 0)
            i = skipPast (text, i + 4, "-->");
        else if (rest.rfind ("<![CDATA[", 0) == 0)
            i = skipPast (text, i + 9, "]]>");
        else if (rest.rfind ("<?", 0) == 0)
            i = skipPast (text, i + 2, "?>");
        else if (rest.rfind ("<!", 0) == 0)
            i = skipPast (text, i + 2, ">");
        else
        {
            const auto end = endOfTag (text, i + 1);
            if (end == std::string_view::npos)
                return false;

            if (rest.rfind ("</", 0) == 0)
                depth = depth > 0 ? depth - 1 : 0;
            else if (text[end - 1] != '/' && ++depth > StateDocumentLimits::maxNestingDepth)
                return true;
            i = end + 1;
        }

        if (i == std::string_view::npos)
            return false;
    }

    return false;
}

// Anywhere after the root element's start, quoted or not: where JUCE's parser gives up on a
// malformed tag, what looked quoted is read as content.
bool hasInstructionAfterTheRoot (std::string_view text) noexcept
{
    for (auto i = text.find ('<'); i != std::string_view::npos; i = text.find ('<', i + 1))
        if (i + 1 < text.size() && text[i + 1] != '?' && text[i + 1] != '!')
            return text.find ("<?", i) != std::string_view::npos;
    return false;
}

// Comments and CDATA sections may hold any text, "<!" included; everything else that starts with
// "<!" declares something.
bool hasDeclaration (std::string_view text) noexcept
{
    for (auto i = text.find ("<!"); i != std::string_view::npos; i = text.find ("<!", i))
    {
        const auto rest = text.substr (i);
        if (rest.rfind ("<!--", 0) == 0)
            i = skipPast (text, i + 4, "-->");
        else if (rest.rfind ("<![CDATA[", 0) == 0)
            i = skipPast (text, i + 9, "]]>");
        else
            return true;

        if (i == std::string_view::npos)
            return false;
    }
    return false;
}
} // namespace

bool StateDocumentLimits::nestsTooDeeply (const char* data, std::size_t size) noexcept
{
    return ::nestsTooDeeply ({data, size});
}

bool StateDocumentLimits::hasInstructionAfterTheRoot (const char* data, std::size_t size) noexcept
{
    return ::hasInstructionAfterTheRoot ({data, size});
}

bool StateDocumentLimits::hasDeclaration (const char* data, std::size_t size) noexcept
{
    return ::hasDeclaration ({data, size});
}

StateDocumentLimits::Verdict StateDocumentLimits::check (const char* data, std::size_t size) noexcept
{
    if (size > static_cast<std::size_t> (maxBytes))
        return Verdict::tooLarge;
    if (!Utf8Text::isWellFormed (data, size))
        return Verdict::notUtf8;
    if (nestsTooDeeply (data, size))
        return Verdict::nestsTooDeeply;
    if (hasInstructionAfterTheRoot (data, size))
        return Verdict::instructionAfterTheRoot;
    if (hasDeclaration (data, size))
        return Verdict::declaration;
    return Verdict::acceptable;
}
