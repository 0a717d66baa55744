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

bool startsWith (std::string_view text, std::size_t at, std::string_view prefix) noexcept
{
    return text.compare (at, prefix.size(), prefix) == 0;
}

char lowerCase (char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c;
}

bool startsWithIgnoringCase (std::string_view text, std::size_t at, std::string_view prefix) noexcept
{
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lowerCase (text[at + i]) != prefix[i])
            return false;
    return true;
}

bool isAscii (char c) noexcept
{
    return static_cast<unsigned char> (c) < 0x80;
}

// As the C library's iswspace() reads ASCII.
bool isSpace (char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The ASCII characters JUCE's parser takes into tag and attribute names.
bool isNameCharacter (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == ':' || c == '.';
}

bool isHexDigit (char c) noexcept
{
    return (c >= '0' && c <= '9') || (lowerCase (c) >= 'a' && lowerCase (c) <= 'f');
}

// How deep juce::XmlDocument's recursion goes on a document, found by taking the parser's steps
// (readNextElement, readChildElements, readQuotedString, readEntity; JUCE 7 and 8 parse alike)
// without building anything. Reading the markup any other way is not enough: the parser does not
// skip what looks quoted where it meets a stray quote, it goes on nesting after errors, and it
// parses the name of an unknown entity in text ("&<a><a>...;") as markup. The walk stops as soon as
// the limit is passed, so its own recursion stays within the limit.
//
// Where the parser would have to tell whether a character outside ASCII inside a tag is a letter
// or a space, the answer comes from the C library's locale, which is the host's: the walk cannot
// follow, and says so. Outside tags the walk takes such a character for a space, which can only
// make it read on further than the parser does.
class ParserWalk
{
public:
    using Nesting = StateDocumentLimits::Nesting;

    // The parser reads up to the first NUL.
    explicit ParserWalk (std::string_view document) noexcept
        : text (document.substr (0, document.find ('\0')))
    {
    }

    Nesting walk() noexcept
    {
        skipSpaceAndInstructions (false);
        if (startsWith (text, position, "<!DOCTYPE") && !skipDocumentType())
            return result;
        readElement (0);
        return result;
    }

private:
    char at (std::size_t offset = 0) const noexcept
    {
        return position + offset < text.size() ? text[position + offset] : '\0';
    }

    void stop (Nesting why) noexcept
    {
        result = why;
        outOfData = true;
    }

    bool stopped() const noexcept { return result != Nesting::withinLimit; }

    void runOutOfData() noexcept
    {
        position = text.size();
        outOfData = true;
    }

    // The parser's skipNextWhiteSpace: spaces, comments and processing instructions.
    void skipSpaceAndInstructions (bool insideATag) noexcept
    {
        for (;;)
        {
            while (isSpace (at()) || (at() != '\0' && !isAscii (at())))
            {
                if (!isAscii (at()) && insideATag)
                    return stop (Nesting::cannotTell);
                ++position;
            }

            if (at() == '\0')
                return runOutOfData();

            std::size_t next = std::string_view::npos;
            if (startsWith (text, position, "<!--"))
                next = skipPast (text, position + 4, "-->");
            else if (startsWith (text, position, "<?"))
                next = skipPast (text, position + 2, "?>");
            else
                return;

            if (next == std::string_view::npos)
                return runOutOfData();
            position = next;
        }
    }

    // The end of the name starting here. Sets cannotTell at a character outside ASCII.
    std::size_t endOfName() noexcept
    {
        auto end = position;
        for (; end < text.size(); ++end)
        {
            if (!isAscii (text[end]))
            {
                stop (Nesting::cannotTell);
                break;
            }
            if (!isNameCharacter (text[end]))
                break;
        }
        return end;
    }

    // The parser's parseDTD: a document type ends where its '<' and '>' balance.
    bool skipDocumentType() noexcept
    {
        position += 9;
        for (int open = 1; open > 0; ++position)
        {
            if (at() == '\0')
                return false;
            open += at() == '<' ? 1 : at() == '>' ? -1 : 0;
        }
        return true;
    }

    // The parser's readNextElement, within `depth` open elements: true where it returns an element.
    bool readElement (int depth) noexcept
    {
        skipSpaceAndInstructions (false);
        if (outOfData || at() != '<')
            return false;
        ++position;

        auto nameEnd = endOfName();
        if (nameEnd == position && !stopped())
        {
            skipSpaceAndInstructions (true);
            if (!stopped())
                nameEnd = endOfName();
        }
        if (stopped() || nameEnd == position)
            return false;
        position = nameEnd;

        for (;;)
        {
            skipSpaceAndInstructions (true);
            if (stopped())
                return true;

            if (at() == '/' && at (1) == '>')
            {
                position += 2;
                return true;
            }
            if (at() == '>')
            {
                ++position;
                if (depth + 1 > StateDocumentLimits::maxNestingDepth)
                    stop (Nesting::tooDeep);
                else
                    readChildren (depth + 1);
                return true;
            }
            // An attribute: a name, '=' and a quoted value. Anything else ends the element where it
            // stands, its children unread.
            if (!isNameCharacter (at()))
                return true;
            position = endOfName();
            skipSpaceAndInstructions (true);
            if (stopped() || at() != '=')
                return true;
            ++position;
            skipSpaceAndInstructions (true);
            if (stopped() || (at() != '"' && at() != '\''))
                return true;
            skipQuoted (depth);
        }
    }

    // The parser's readQuotedString. An entity's expansion is only text here, but an unknown one
    // reaches to the next ';', past the closing quote if that comes first.
    void skipQuoted (int depth) noexcept
    {
        const auto quote = at();
        ++position;
        while (!outOfData)
        {
            if (at() == quote)
            {
                ++position;
                return;
            }
            if (at() == '\0')
                return runOutOfData();
            if (at() == '&')
                readEntity (depth, false);
            else
                while (at() != quote && at() != '&' && at() != '\0')
                    ++position;
        }
    }

    // The parser's readChildElements, within `depth` open elements.
    void readChildren (int depth) noexcept
    {
        while (!stopped())
        {
            const auto start = position;
            skipSpaceAndInstructions (false);
            if (outOfData)
                return;

            if (startsWith (text, position, "</"))
            {
                const auto end = text.find ('>', position);
                if (end != std::string_view::npos)
                    position = end + 1;
                return;
            }
            if (startsWith (text, position, "<![CDATA["))
            {
                const auto end = skipPast (text, position + 9, "]]>");
                if (end == std::string_view::npos)
                    return runOutOfData();
                position = end;
            }
            else if (at() == '<')
            {
                if (!readElement (depth))
                    return;
            }
            else
            {
                position = start;
                readText (depth);
                if (outOfData)
                    return;
            }

            // The parser stands still for ever here (text after an instruction inside an element),
            // which hasInstructionAfterTheRoot refuses; nothing deeper is read.
            if (position == start)
                return;
        }
    }

    // The text of an element, up to the next tag: comments are skipped, entities expanded.
    void readText (int depth) noexcept
    {
        for (;;)
        {
            if (startsWith (text, position, "<!--"))
            {
                const auto end = skipPast (text, position + 4, "-->");
                if (end == std::string_view::npos)
                    return runOutOfData();
                position = end;
            }
            else if (at() == '<')
                return;
            else if (at() == '\0')
                return runOutOfData();
            else if (at() == '&')
            {
                readEntity (depth, true);
                if (stopped())
                    return;
            }
            else
                while (at() != '<' && at() != '&' && at() != '\0')
                    ++position;
        }
    }

    // The parser's readEntity. A name it does not know (there is no document type to declare one)
    // is taken as its own expansion, up to the next ';' wherever that is; in text, an expansion that
    // starts with '<' is parsed as elements at this depth.
    void readEntity (int depth, bool inText) noexcept
    {
        ++position;
        for (const std::string_view known : {"amp;", "quot;", "apos;", "lt;", "gt;"})
            if (startsWithIgnoringCase (text, position, known))
            {
                position += known.size();
                return;
            }

        if (at() == '#')
        {
            ++position;
            if (at() == 'x' || at() == 'X')
            {
                ++position;
                for (int digits = 0; at() != ';' && isHexDigit (at()) && ++digits <= 8;)
                    ++position;
                ++position;
            }
            else if (at() >= '0' && at() <= '9')
            {
                for (int digits = 0; at() != ';'; ++position)
                {
                    if (at() == '\0')
                        return;
                    if (++digits > 12)
                        break;
                }
                ++position;
            }
            return;
        }

        const auto semicolon = text.find (';', position);
        if (semicolon == std::string_view::npos)
        {
            outOfData = true;
            return;
        }
        const auto name = text.substr (position, semicolon - position);
        position = semicolon + 1;
        if (!inText || name.size() < 2 || name.front() != '<')
            return;

        const auto outer = text;
        const auto outerPosition = position;
        const auto outerOutOfData = outOfData;
        text = name;
        position = 0;
        outOfData = false;
        while (!stopped() && readElement (depth))
        {
        }
        text = outer;
        position = outerPosition;
        if (!stopped())
            outOfData = outerOutOfData;
    }

    std::string_view text;
    std::size_t position = 0;
    bool outOfData = false;
    Nesting result = Nesting::withinLimit;
};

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

StateDocumentLimits::Nesting StateDocumentLimits::nesting (const char* data, std::size_t size) noexcept
{
    return ParserWalk ({data, size}).walk();
}

bool StateDocumentLimits::nestsTooDeeply (const char* data, std::size_t size) noexcept
{
    return nesting (data, size) == Nesting::tooDeep;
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
    if (const auto depth = nesting (data, size); depth != Nesting::withinLimit)
        return depth == Nesting::tooDeep ? Verdict::nestsTooDeeply : Verdict::markupOutsideAscii;
    if (hasInstructionAfterTheRoot (data, size))
        return Verdict::instructionAfterTheRoot;
    if (hasDeclaration (data, size))
        return Verdict::declaration;
    return Verdict::acceptable;
}
