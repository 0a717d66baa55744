#pragma once

#include <cstddef>

// What a saved state document must keep to before it reaches JUCE's XML parser. The parser recurses
// once per nesting level, and hosts restore states on threads with small stacks: a document of a few
// kilobytes that nests thousands of elements deep would overflow them. A real document is about
// 500 bytes and nests two levels deep.
namespace StateDocumentLimits
{
inline constexpr int maxBytes = 64 * 1024;
inline constexpr int maxNestingDepth = 32;

// True when elements nest deeper than maxNestingDepth. Reads the bytes as they are (the markup is
// ASCII, so UTF-8 text cannot hide any), skipping comments, CDATA sections, processing
// instructions, declarations and quoted attribute values. Malformed markup is left to the parser.
bool nestsTooDeeply (const char* data, std::size_t size) noexcept;

// True when "<?" appears after the root element's start. JUCE's parser loops for ever when text
// follows a processing instruction inside an element; a real document has only the XML
// declaration, before the root.
bool hasInstructionAfterTheRoot (const char* data, std::size_t size) noexcept;

// All of the above: the size first, so an oversized document is not even scanned.
bool isAcceptable (const char* data, std::size_t size) noexcept;
} // namespace StateDocumentLimits
