// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessorTestHelpers.h"
#include "support/ParameterContract.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The host-facing contract: saved sessions and automation depend on every column.
const auto& kExpected = parameter_contract::inHostOrder;

// Walks the processor's parameters in host order and checks each one against the row of kExpected
// with the same index. The size assertion comes first, so the loop stops early rather than
// indexing past eight parameters, and the table is assumed to list its rows in that same order.
TEST (Parameters, OrderIdsNamesRangesStepsDefaultsAndTexts)
{
    NorrowAudioProcessor processor;
    const auto& list = processor.getParameters();
    ASSERT_EQ (list.size(), 8);

    for (int index = 0; index < list.size(); ++index)
    {
        const auto& expected = kExpected[static_cast<size_t> (index)];
        // Every parameter must be a RangedAudioParameter, because the range, ID and default checks
        // below need that interface; ASSERT_NE ends the test instead of dereferencing a null
        // pointer.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (list[index]);
        ASSERT_NE (parameter, nullptr);
        // Tags every failure in this pass of the loop with the parameter ID, so a mismatch names
        // the contract row it broke.
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (parameter->getParameterID(), expected.id);
        EXPECT_EQ (parameter->getVersionHint(), 0);
        // Asks for up to 100 characters, so the whole name is compared and not a shortened form of
        // it.
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        // Nothing has changed the value since construction, so the current text is the default's
        // display text.
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected.defaultText);

        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ (range.start, expected.minimum);
        EXPECT_EQ (range.end, expected.maximum);
        EXPECT_EQ (range.skew, 1.0f);
        // A switch is checked only for its type, AudioParameterBool; the step column is compared
        // only for the other parameters.
        if (expected.isSwitch)
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr);
        else
            EXPECT_EQ (range.interval, expected.step);

        // Both views of the default must agree: the normalised default converted back to the plain
        // range, and the plain value the parameter tree holds for the same ID.
        EXPECT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), expected.defaultValue);
        EXPECT_EQ (processor.parameters.getRawParameterValue (expected.id)->load(), expected.defaultValue);
    }
}

// Each case reads host text through getValueForText and converts the result back to the plain
// range. A trailing unit is ignored, the number snaps to the step and is clamped: "-75" clamps to
// threshold's -60, and ratio's "4.03" lands on 4.05. The "abc" rows fix what unreadable text reads
// as for each parameter.
TEST (Parameters, DefaultTextParsesLeadingNumberSnapsAndClamps)
{
    NorrowAudioProcessor processor;
    struct Case
    {
        const char* id;
        const char* text;
        float expected;
    };
    const Case cases[] = {
        {"threshold", "-18.04 dB", -18.0f},
        {"threshold", "abc", 0.0f},
        {"threshold", "-75", -60.0f},
        {"ratio", "4.03", 4.05f},
        {"ratio", "abc", 1.0f},
        {"attack", "abc", 0.1f},
        {"release", "120.4 ms", 120.0f},
        {"release", "abc", 10.0f},
        {"makeup", "abc", 0.0f},
        {"makeup", "99", 50.0f},
    };

    for (const auto& c : cases)
    {
        auto* parameter = processor.parameters.getParameter (c.id);
        // The 1e-4 tolerance absorbs float rounding in the trip to 0..1 and back; the streamed ID
        // and text name the failing case.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValueForText (c.text)), c.expected, 1.0e-4f)
            << c.id << " <- \"" << c.text << "\"";
    }

    auto* ratio = processor.parameters.getParameter ("ratio");
    // A normalised 1.0 is the top of ratio's range, which it shows with two decimals.
    EXPECT_EQ (ratio->getText (1.0f, 0), "20.00");
    // The midpoint of threshold's linear range shows as a whole number, "-30".
    EXPECT_EQ (processor.parameters.getParameter ("threshold")->getText (0.5f, 3), "-30");
}

// Host text boxes pass whatever the user types. Text beyond float's range used to be converted to
// float before clamping (undefined behaviour), and "nan" became the parameter's value.
TEST (Parameters, TextBeyondAnyNumberReadsWithinTheRange)
{
    NorrowAudioProcessor processor;
    // A 41-digit number, far above float's largest value of about 3.4e38, is used here bare, with
    // a minus sign, and with a percent sign.
    const auto huge = "1" + juce::String::repeatedString ("0", 40);

    // Every parameter, switches included, must read NaN, infinity and oversized text as a finite
    // value inside its plain range.
    for (auto* parameter : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto& range = ranged->getNormalisableRange();
        const auto readAs = [ranged] (const juce::String& text)
        { return ranged->convertFrom0to1 (ranged->getValueForText (text)); };

        for (const auto& text :
             {juce::String ("nan"), juce::String ("-nan"), juce::String ("inf"), juce::String ("-inf"),
              juce::String ("1e40"), juce::String ("-1e40"), huge, "-" + huge})
        {
            const auto value = readAs (text);
            EXPECT_TRUE (std::isfinite (value) && value >= range.start && value <= range.end)
                << ranged->getParameterID() << " reads \"" << text << "\" as " << value;
        }
    }

    // A number too large for float is still a number: it clamps like any other.
    for (const auto* id : {"threshold", "ratio", "attack", "release", "makeup"})
    {
        const auto* parameter = processor.parameters.getParameter (id);
        const auto& range = parameter->getNormalisableRange();
        // An oversized number clamps by its sign: "1e40" reads as the range end and "-1e40" as the
        // range start.
        EXPECT_EQ (parameter->convertFrom0to1 (parameter->getValueForText ("1e40")), range.end) << id;
        EXPECT_EQ (parameter->convertFrom0to1 (parameter->getValueForText ("-1e40")), range.start) << id;
        // "nan" must read exactly as unreadable text does, not as a value of its own.
        EXPECT_EQ (parameter->getValueForText ("nan"), parameter->getValueForText ("abc")) << id;
    }
    // Mix reads percent text, so the huge number gets a "%" and clamps to its normalised top, 1.
    EXPECT_EQ (processor.parameters.getParameter ("mix")->getValueForText (huge + "%"), 1.0f);

    // JUCE adds the exponent up in an int: 4294967298 overflowed (undefined) and came out as 2.
    const auto* release = processor.parameters.getParameter ("release");
    // An exponent too large for an int must still clamp by its sign: up to release's top of 500,
    // or down to its bottom of 10.
    EXPECT_EQ (release->convertFrom0to1 (release->getValueForText ("1e4294967298")), 500.0f);
    EXPECT_EQ (release->convertFrom0to1 (release->getValueForText ("1e-4294967298")), 10.0f);
    // Leading zeros in the exponent and a unit suffix still parse: 1.2e0002 is 120 ms.
    EXPECT_EQ (release->convertFrom0to1 (release->getValueForText ("1.2e0002 ms")), 120.0f);
}

TEST (Parameters, MixShowsWholePercentAndReadsLeniently)
{
    NorrowAudioProcessor processor;
    auto* mix = processor.parameters.getParameter ("mix");

    // Mix values are normalised, and each one is shown as a whole percent; the length argument of
    // 2 does not shorten "50%" or "100%".
    for (const auto& [value, text] : {std::pair{0.5f, "50%"}, {0.25f, "25%"}, {0.0f, "0%"}, {1.0f, "100%"}})
        EXPECT_EQ (mix->getText (value, 2), text);

    // The percent sign and spaces are optional. "150%" clamps to 1 and "abc" reads as 0. "1,5"
    // reads as 15 percent, and "-20%" reads as 20 percent. "33.3%" snaps to a whole 33 percent.
    const std::pair<const char*, float> readings[] = {{"75%", 0.75f}, {"75", 0.75f},   {" 75 % ", 0.75f},
                                                      {"150%", 1.0f}, {"abc", 0.0f},   {"1,5", 0.15f},
                                                      {"-20%", 0.2f}, {"33.3%", 0.33f}};
    for (const auto& [text, expected] : readings)
        EXPECT_NEAR (mix->getValueForText (text), expected, 1.0e-6f) << "\"" << text << "\"";
}
} // namespace
