// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// What a saved state document must keep to before it reaches JUCE's XML parser: the one gate that
// the plug-in and the renderer both pass a document through. The parser recurses once per nesting
// level, and hosts restore states on threads with small stacks: a document of a few kilobytes that
// nests thousands of elements deep would overflow them. A real document is about 500 bytes, UTF-8,
// nests two levels deep and declares nothing.
namespace StateDocumentLimits
{
inline constexpr int maxBytes = 64 * 1024;
inline constexpr int maxNestingDepth = 32;

// Why a document may not be parsed, in the order the checks run.
enum class Verdict
{
    acceptable,
    tooLarge,
    notUtf8,
    nestsTooDeeply,
    markupOutsideAscii,
    instructionAfterTheRoot,
    declaration
};

// How deep JUCE's parser would nest the elements: within maxNestingDepth, deeper, or beyond telling
// because a tag holds a character outside ASCII where the parser asks the C library's locale
// whether it is a letter or a space. Counted as the parser reads the document, errors included (a
// stray quote, a malformed tag, an unknown entity in text all change what it takes for markup).
enum class Nesting
{
    withinLimit,
    tooDeep,
    cannotTell
};
Nesting nesting (const char* data, std::size_t size) noexcept;

// True when the parser would nest elements deeper than maxNestingDepth.
bool nestsTooDeeply (const char* data, std::size_t size) noexcept;

// True when "<?" appears after the root element's start. JUCE's parser loops for ever when text
// follows a processing instruction inside an element; a real document has only the XML
// declaration, before the root.
bool hasInstructionAfterTheRoot (const char* data, std::size_t size) noexcept;

// True when the document holds a markup declaration ("<!" that opens neither a comment nor a CDATA
// section): a DOCTYPE, an entity, an element list. JUCE's parser expands entities the document
// declares without a limit, so an entity that names itself recurses until the stack overflows and
// a few nested ones grow into gigabytes; a declared external entity names a file to read. The
// plug-in never writes a declaration.
bool hasDeclaration (const char* data, std::size_t size) noexcept;

// All of the above: the size first, so an oversized document is not even scanned.
Verdict check (const char* data, std::size_t size) noexcept;

inline bool isAcceptable (const char* data, std::size_t size) noexcept
{
    return check (data, size) == Verdict::acceptable;
}
} // namespace StateDocumentLimits
