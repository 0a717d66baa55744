// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editor_testing;

namespace
{
struct Child
{
    const char* what;
    juce::Rectangle<int> base;
    bool rounded; // image views round half to even; everything else truncates
    int labelOf;  // for caption labels: the index of their knob, else -1
};

// The children in the order they are added (later ones lie on top), with their panel-unit bounds.
const Child kChildren[] = {
    {"switchOnView", {783, 210, 60, 28}, true, -1},
    {"switchOffView", {783, 230, 60, 28}, true, -1},
    {"powerLampView", {793, 138, 40, 27}, true, -1},
    {"meterFrameView", {326, 30, 245, 245}, true, -1},
    {"thresholdSlider", {640, 95, 110, 110}, false, -1},
    {"thresholdLabel", {}, false, 4},
    {"ratioSlider", {92, 45, 40, 40}, false, -1},
    {"ratioLabel", {}, false, 6},
    {"makeupSlider", {145, 95, 110, 110}, false, -1},
    {"makeupLabel", {}, false, 8},
    {"mixSlider", {768, 45, 40, 40}, false, -1},
    {"mixLabel", {}, false, 10},
    {"bypassButton", {800, 220, 90, 27}, false, -1},
    {"normalButton", {589, 244, 90, 27}, false, -1},
    {"hdButton", {649, 244, 90, 27}, false, -1},
    {"hyperButton", {705, 244, 90, 27}, false, -1},
    {"sizeButton", {}, false, -1},
    {"aboutButton", {12, 0, 120, 30}, false, -1},
};

int scaledT (int v, float s)
{
    return static_cast<int> (static_cast<float> (v) * s);
}
int scaledR (int v, float s)
{
    return static_cast<int> (std::nearbyint (static_cast<float> (v) * s));
} // FE_TONEAREST: halves to even

juce::Rectangle<int> expectedBounds (int index, float s, int editorWidth,
                                     const std::vector<juce::Rectangle<int>>& actual)
{
    const auto& c = kChildren[index];
    if (c.labelOf >= 0)
    {
        const auto knob = actual[static_cast<size_t> (c.labelOf)];
        return {knob.getX(), knob.getBottom() + scaledT (6, s), knob.getWidth(), scaledT (18, s)};
    }
    if (std::string (c.what) == "sizeButton")
        return {editorWidth - (scaledT (12, s) + scaledT (120, s)), 0, scaledT (120, s), scaledT (30, s)};

    const auto f = c.rounded ? scaledR : scaledT;
    return {f (c.base.getX(), s), f (c.base.getY(), s), f (c.base.getWidth(), s), f (c.base.getHeight(), s)};
}

class EditorAtScale : public ::testing::TestWithParam<double>
{
};

TEST_P (EditorAtScale, ChildrenSitWhereThePanelPutsThem)
{
    const auto scale = GetParam();
    NorrowAudioProcessor processor;
    processor.uiScale = scale;
    NorrowAudioProcessorEditor editor (processor);
    const auto s = static_cast<float> (scale);

    EXPECT_EQ (editor.getWidth(), scaledR (900, s));
    EXPECT_EQ (editor.getHeight(), scaledR (300, s));
    ASSERT_EQ (editor.getNumChildComponents(), static_cast<int> (std::size (kChildren)));

    std::vector<juce::Rectangle<int>> actual;
    for (int i = 0; i < editor.getNumChildComponents(); ++i)
        actual.push_back (editor.getChildComponent (i)->getBounds());

    for (int i = 0; i < editor.getNumChildComponents(); ++i)
        EXPECT_EQ (actual[static_cast<size_t> (i)], expectedBounds (i, s, editor.getWidth(), actual))
            << kChildren[i].what;
}

INSTANTIATE_TEST_SUITE_P (MenuScalesAndARestoredThree, EditorAtScale,
                          ::testing::Values (1.0, 1.25, 1.5, 1.75, 2.0, 3.0));

// Worked values for two scales, independent of the rules above.
TEST (EditorLayout, KnownBoundsAtOneAndAQuarterAndOneAndThreeQuarters)
{
    NorrowAudioProcessor processor;
    processor.uiScale = 1.25;
    {
        NorrowAudioProcessorEditor editor (processor);
        EXPECT_EQ (editor.getBounds().getWidth(), 1125);
        EXPECT_EQ (editor.getHeight(), 375);
        EXPECT_EQ (editor.getChildComponent (4)->getBounds(), juce::Rectangle<int> (800, 118, 137, 137));
        EXPECT_EQ (editor.getChildComponent (5)->getBounds(), juce::Rectangle<int> (800, 262, 137, 22));
        EXPECT_EQ (editor.getChildComponent (16)->getBounds(), juce::Rectangle<int> (960, 0, 150, 37));
        EXPECT_EQ (editor.getChildComponent (2)->getBounds(), juce::Rectangle<int> (991, 172, 50, 34));
        EXPECT_EQ (editor.getChildComponent (3)->getBounds(), juce::Rectangle<int> (408, 38, 306, 306));
    }

    processor.uiScale = 1.75;
    NorrowAudioProcessorEditor editor (processor);
    EXPECT_EQ (editor.getWidth(), 1575);
    EXPECT_EQ (editor.getHeight(), 525);
    EXPECT_EQ (editor.getChildComponent (13)->getBounds(), juce::Rectangle<int> (1030, 427, 157, 47));
    EXPECT_EQ (editor.getChildComponent (0)->getBounds(), juce::Rectangle<int> (1370, 368, 105, 49));
    EXPECT_EQ (editor.getChildComponent (3)->getBounds(), juce::Rectangle<int> (570, 52, 429, 429));
}

TEST (EditorLayout, ChildrenNamesStylesAndCaptions)
{
    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor (processor);

    const std::pair<int, const char*> knobs[] = {{4, "Threshold"}, {6, "Ratio"}, {8, "Makeup"}, {10, "Mix"}};
    for (const auto& [index, name] : knobs)
    {
        auto& slider = childAt<juce::Slider> (editor, index);
        EXPECT_EQ (slider.getName(), name);
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (slider.getMouseDragSensitivity(), 400);
        EXPECT_NE (dynamic_cast<CustomLookAndFeel*> (&slider.getLookAndFeel()), nullptr);

        auto& label = childAt<juce::Label> (editor, index + 1);
        EXPECT_TRUE (label.getText().isEmpty());
        bool self = true, children = true;
        label.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
        EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::lightgrey);
    }

    EXPECT_EQ (childAt<juce::TextButton> (editor, 16).getButtonText(), "1.00x");
    EXPECT_EQ (childAt<juce::TextButton> (editor, 16).findColour (juce::TextButton::textColourOffId),
               juce::Colours::white);
    EXPECT_EQ (childAt<juce::TextButton> (editor, 17).getButtonText(), "ABOUT");
    EXPECT_EQ (childAt<juce::TextButton> (editor, 17).findColour (juce::TextButton::textColourOffId),
               juce::Colours::lightgrey);
    for (const auto index : {13, 14, 15})
        EXPECT_EQ (childAt<juce::ToggleButton> (editor, index).getRadioGroupId(), 987);

    // A fresh instance: NORMAL lit, lever up with the red lamp on.
    EXPECT_TRUE (childAt<juce::ToggleButton> (editor, 13).getToggleState());
    EXPECT_FALSE (childAt<juce::ToggleButton> (editor, 14).getToggleState());
    EXPECT_TRUE (editor.getChildComponent (0)->isVisible());
    EXPECT_FALSE (editor.getChildComponent (1)->isVisible());
    EXPECT_TRUE (editor.getChildComponent (2)->isVisible());
    EXPECT_EQ (editor.getNeedleValue(), 0.0f);
}
} // namespace
