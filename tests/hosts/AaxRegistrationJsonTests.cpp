// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProjectVersionCode.h"
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
// Upper bound in milliseconds for each tool run. A tool that hangs fails the wait assertion after
// 60 s instead of blocking the test run.
constexpr int kToolTimeoutMs = 60000;

// Renders any value as single-line JSON text. Leaves are compared by this text, so two values
// count as equal exactly when they print the same.
juce::String leafText (const juce::var& value)
{
    return juce::JSON::toString (value, true);
}

// Every difference between two JSON documents, each named by where it is; object keys must come
// in the same order.
void collectDifferences (const juce::var& actual, const juce::var& expected, const juce::String& path,
                         juce::StringArray& differences)
{
    // The expected document drives the walk. Keys found only in the actual object show up in the
    // key-list difference, but they are never descended into.
    if (auto* expectedObject = expected.getDynamicObject())
    {
        auto* actualObject = actual.getDynamicObject();
        if (actualObject == nullptr)
        {
            differences.add (path + ": " + leafText (actual) + " instead of an object");
            return;
        }

        juce::StringArray expectedKeys, actualKeys;
        for (const auto& property : expectedObject->getProperties())
            expectedKeys.add (property.name.toString());
        for (const auto& property : actualObject->getProperties())
            actualKeys.add (property.name.toString());
        // StringArray equality depends on order, so the same keys in another order also count. For
        // example, actual a,b against expected b,a adds "$: keys a,b instead of b,a".
        if (actualKeys != expectedKeys)
            differences.add (path + ": keys " + actualKeys.joinIntoString (",") + " instead of " +
                             expectedKeys.joinIntoString (","));

        // The walk continues after a key mismatch. A key missing from the actual object reads as a
        // void var, so its subtree is reported leaf by leaf under its own path.
        for (const auto& property : expectedObject->getProperties())
            collectDifferences (actual[property.name], property.value, path + "." + property.name.toString(),
                                differences);
    }
    else if (const auto* expectedArray = expected.getArray())
    {
        const auto* actualArray = actual.getArray();
        // A length mismatch reports the whole array once rather than comparing element by element.
        if (actualArray == nullptr || actualArray->size() != expectedArray->size())
        {
            differences.add (path + ": " + leafText (actual) + " instead of " + leafText (expected));
            return;
        }
        // Element paths get an index suffix, as in "$.effect.components[1]".
        for (int i = 0; i < expectedArray->size(); ++i)
            collectDifferences (actualArray->getReference (i), expectedArray->getReference (i),
                                path + "[" + juce::String (i) + "]", differences);
    }
    else if (leafText (actual) != leafText (expected))
    {
        differences.add (path + ": " + leafText (actual) + " instead of " + leafText (expected));
    }
}

// Pairs a registration tool's executable path with the file holding the JSON it must print.
struct ToolCase
{
    const char* tool;
    const char* expected;
};

// The plain plug-in's, and the sidechain edition's: its own name, product ID and identifier, a
// side-chain input on every layout, and the Key control.
const ToolCase kTools[]{
    {OBELON_AAX_REGISTRATION_TOOL, OBELON_AAX_REGISTRATION_EXPECTED},
    {OBELON_AAX_REGISTRATION_SC_TOOL, OBELON_AAX_REGISTRATION_SC_EXPECTED},
};

TEST (AaxRegistrationTool, PrintsExactlyTheExpectedRegistrationAsJson)
{
    for (const auto& toolCase : kTools)
    {
        // Tags every failure below with the tool's path, so a failure shows which of the two tools
        // it came from.
        SCOPED_TRACE (toolCase.tool);
        juce::ChildProcess tool;
        // Only standard output is captured. A missing or unstartable executable fails here.
        ASSERT_TRUE (tool.start (juce::StringArray{toolCase.tool}, juce::ChildProcess::wantStdOut));
        // Reads until the tool closes its output, and only then waits for it to exit.
        const auto output = tool.readAllProcessOutput();
        ASSERT_TRUE (tool.waitForProcessToFinish (kToolTimeoutMs));
        // A non-fatal check, so a non-zero exit still lets the printed JSON be compared.
        EXPECT_EQ (tool.getExitCode(), 0u);

        juce::var printed;
        const auto parsed = juce::JSON::parse (output, printed);
        ASSERT_TRUE (parsed.wasOk()) << parsed.getErrorMessage() << "\n" << output;

        // A missing or unparsable file yields a void var, which the isObject check rejects.
        const auto expected = juce::JSON::parse (juce::File (toolCase.expected));
        ASSERT_TRUE (expected.isObject()) << "cannot read " << toolCase.expected;
        // The package version is the project's, whatever the file was written for.
        expected["effect"].getDynamicObject()->setProperty ("packageVersion", projectVersionCodeText());

        juce::StringArray differences;
        // "$" names the document root; every path in the report is built from it.
        collectDifferences (printed, expected, "$", differences);
        EXPECT_TRUE (differences.isEmpty()) << differences.joinIntoString ("\n");
    }
}
} // namespace
