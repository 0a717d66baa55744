// SPDX-License-Identifier: GPL-3.0-or-later
#include "StateDocumentLimits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace
{
std::string repeated (const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

std::string opened (int depth)
{
    return repeated ("<a>", depth);
}

std::string nested (int depth)
{
    return opened (depth) + repeated ("</a>", depth);
}

bool tooDeep (const std::string& document)
{
    return StateDocumentLimits::nestsTooDeeply (document.data(), document.size());
}

TEST (StateDocumentLimits, CountsOnlyElementsThatStayOpen)
{
    constexpr auto limit = StateDocumentLimits::maxNestingDepth;
    struct Case
    {
        const char* name;
        std::string document;
        bool expected;
    };
    const Case cases[] = {
        {"a saved state",
         "<?xml version=\"1.0\"?>\r\n<PARAMETERS a=\"1\"><PARAM id=\"mix\" value=\"1\"/></PARAMETERS>",
         false},
        {"at the limit", nested (limit), false},
        {"one level more", nested (limit + 1), true},
        {"siblings are not depth", "<r>" + repeated ("<p/><q></q>", 5000) + "</r>", false},
        {"empty elements do not nest", std::string (3000, ' ') + "<a/><a /><a x='1'/>", false},
        {"markup inside a comment", "<r><!-- " + nested (limit + 5) + " --></r>", false},
        {"markup inside CDATA", "<r><![CDATA[" + nested (limit + 5) + "]]></r>", false},
        {"a '>' inside a quoted value", "<r v=\"a>b\" w='<c>'>" + nested (limit - 1) + "</r>", false},
        {"unclosed elements, as a hostile file has them", opened (limit + 1), true},
        {"an unterminated tag is the parser's to refuse", "<r><a", false},
        // What looks quoted is not, where the parser meets the quote as an illegal character: the
        // element ends there and everything after it is read as markup again.
        {"a stray quote in a start tag", "<P><x '>" + opened (limit) + "'></P>", true},
        {"a stray quote in an end tag", "<P><s></x '>" + opened (limit) + "'></P>", true},
        {"a stray quote after an attribute", "<P><x a='1' \"/>" + opened (limit) + "\"></P>", true},
        {"a quoted '/>' does not end the tag", repeated ("<x a='/>'>", limit + 1), true},
        // An entity the parser does not know expands to its own name, which it parses as markup.
        {"markup in the name of an unknown entity", "<P>&" + opened (limit) + ";</P>", true},
        {"an entity in a value is only text", "<P a='&" + opened (limit) + ";'/>", false},
        {"a tag name missing ends the element", "<P>< >" + opened (limit) + "</P>", false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (tooDeep (c.document), c.expected) << c.name;
}

// Whether a character outside ASCII is a letter or a space is the locale's to say, which is the
// host's: in a tag the parser's path cannot be told; in text and values it does not matter.
TEST (StateDocumentLimits, CannotTellThroughNamesOutsideAscii)
{
    using Nesting = StateDocumentLimits::Nesting;
    const std::pair<std::string, Nesting> cases[] = {
        {"<PARAM\xc3\x89 a='1'/>", Nesting::cannotTell},
        {"<P><x \xc2\xa0"
         "a='1'>" +
             opened (3) + "</P>",
         Nesting::cannotTell},
        {"<P>\xc2\xa0<q n='\xc3\xa9'/>\xc3\xa9</P>", Nesting::withinLimit},
        {"\xc2\xa0" + nested (StateDocumentLimits::maxNestingDepth + 1), Nesting::tooDeep},
    };
    for (const auto& [document, expected] : cases)
        EXPECT_EQ (StateDocumentLimits::nesting (document.data(), document.size()), expected) << document;
}

TEST (StateDocumentLimits, FindsInstructionsAfterTheRoot)
{
    const std::pair<const char*, bool> cases[] = {
        {"<?xml version=\"1.0\"?>\r\n\r\n<PARAMETERS/>", false},
        {"<?xml version=\"1.0\"?><A><B/></A><?after?>", true},
        {"<A><?x?>t</A>", true},
        {"<A><B/><?x?></A>", true},
        {"<A><P\" v=<?\"?>\"/></A>", true},
        {"<!-- c --><!-- d --><A/>", false},
    };
    for (const auto& [document, expected] : cases)
    {
        EXPECT_EQ (StateDocumentLimits::hasInstructionAfterTheRoot (document, std::strlen (document)),
                   expected)
            << document;
        EXPECT_EQ (StateDocumentLimits::isAcceptable (document, std::strlen (document)), !expected)
            << document;
    }
}

// An entity that names itself sent JUCE's parser into endless recursion; nested ones grow without
// bound; an external one names a file. Comments and CDATA may still say "<!" in their text.
TEST (StateDocumentLimits, FindsDeclarations)
{
    const std::pair<const char*, bool> cases[] = {
        {"<!DOCTYPE PARAMETERS [<!ENTITY b \"&&b;\">]><PARAMETERS>&b;</PARAMETERS>", true},
        {"<?xml version=\"1.0\"?><!DOCTYPE P><P/>", true},
        {"<!doctype P><P/>", true},
        {"<P><!ENTITY a \"aaaa\"></P>", true},
        {"<!-- c --><!DOCTYPE P SYSTEM \"/etc/passwd\"><P>&x;</P>", true},
        {"<P><![CDATA[x]]><!ELEMENT P ANY></P>", true},
        {"<P/><!", true},
        {"<!-- <!DOCTYPE P> --><P a=\"1\"/>", false},
        {"<P><![CDATA[<!ENTITY a \"b\">]]></P>", false},
        {"<P>&amp;&lt;&#65;</P>", false},
        {"<!-- never closed <!DOCTYPE", false},
    };
    for (const auto& [document, expected] : cases)
        EXPECT_EQ (StateDocumentLimits::hasDeclaration (document, std::strlen (document)), expected)
            << document;
}

TEST (StateDocumentLimits, NamesTheFirstReasonToRefuse)
{
    using Verdict = StateDocumentLimits::Verdict;
    const std::pair<std::string, Verdict> cases[] = {
        {"<?xml version=\"1.0\"?>\r\n<PARAMETERS><PARAM id=\"mix\" value=\"1\"/></PARAMETERS>",
         Verdict::acceptable},
        {std::string (StateDocumentLimits::maxBytes + 1, ' '), Verdict::tooLarge},
        {"<P a=\"\xc0\x80\"/>", Verdict::notUtf8},
        {nested (StateDocumentLimits::maxNestingDepth + 1), Verdict::nestsTooDeeply},
        {"<P\xc3\x89/>", Verdict::markupOutsideAscii},
        {"<P><?x?>t</P>", Verdict::instructionAfterTheRoot},
        {"<!DOCTYPE P><P/>", Verdict::declaration},
        // Not UTF-8 and a declaration: the encoding is checked first, before any scan of the markup.
        {"<!DOCTYPE P><P a=\"\xff\"/>", Verdict::notUtf8},
    };
    for (const auto& [document, expected] : cases)
        EXPECT_EQ (StateDocumentLimits::check (document.data(), document.size()), expected)
            << document.substr (0, 60);
}

TEST (StateDocumentLimits, RefusesLargeDocumentsUnscanned)
{
    const std::string document (StateDocumentLimits::maxBytes + 1, ' ');
    EXPECT_FALSE (StateDocumentLimits::isAcceptable (document.data(), document.size()));
    EXPECT_TRUE (StateDocumentLimits::isAcceptable (document.data(), document.size() - 1));
    const auto deep = nested (StateDocumentLimits::maxNestingDepth + 1);
    EXPECT_FALSE (StateDocumentLimits::isAcceptable (deep.data(), deep.size()));
}
} // namespace
