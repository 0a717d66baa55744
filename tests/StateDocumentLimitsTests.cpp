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
    };

    for (const auto& c : cases)
        EXPECT_EQ (tooDeep (c.document), c.expected) << c.name;
}

TEST (StateDocumentLimits, FindsInstructionsAfterTheRoot)
{
    const std::pair<const char*, bool> cases[] = {
        {"<?xml version=\"1.0\"?>\r\n\r\n<PARAMETERS/>", false},
        {"<?xml version=\"1.0\"?><A><B/></A><?after?>", true},
        {"<A><?x?>t</A>", true},
        {"<A><B/><?x?></A>", true},
        {"<A><P\" v=<?\"?>\"/></A>", true},
        {"<!-- c --><!DOCTYPE A><A/>", false},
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

TEST (StateDocumentLimits, RefusesLargeDocumentsUnscanned)
{
    const std::string document (StateDocumentLimits::maxBytes + 1, ' ');
    EXPECT_FALSE (StateDocumentLimits::isAcceptable (document.data(), document.size()));
    EXPECT_TRUE (StateDocumentLimits::isAcceptable (document.data(), document.size() - 1));
    const auto deep = nested (StateDocumentLimits::maxNestingDepth + 1);
    EXPECT_FALSE (StateDocumentLimits::isAcceptable (deep.data(), deep.size()));
}
} // namespace
