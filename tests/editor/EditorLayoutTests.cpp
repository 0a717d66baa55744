// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTestHelpers.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editor_testing;

namespace
{
const char* const kAllChildren[] = {
    Ids::switchOn,       Ids::switchOff,  Ids::powerLamp,    Ids::meterFrame, Ids::thresholdKnob,
    Ids::thresholdLabel, Ids::ratioKnob,  Ids::ratioLabel,   Ids::makeupKnob, Ids::makeupLabel,
    Ids::mixKnob,        Ids::mixLabel,   Ids::bypassSwitch, Ids::normalLamp, Ids::hdLamp,
    Ids::hyperLamp,      Ids::sizeButton, Ids::aboutButton,
};

TEST (EditorLayout, ANewWindowShowsTheDefaults)
{
    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor (processor);

    EXPECT_EQ (editor.getWidth(), 900);
    EXPECT_EQ (editor.getHeight(), 300);
    EXPECT_EQ (child<juce::TextButton> (editor, Ids::sizeButton).getButtonText(), "1.00x");
    EXPECT_EQ (child<juce::TextButton> (editor, Ids::aboutButton).getButtonText(), "ABOUT");
    EXPECT_TRUE (child<juce::ToggleButton> (editor, Ids::normalLamp).getToggleState());
    EXPECT_FALSE (child<juce::ToggleButton> (editor, Ids::hdLamp).getToggleState());
    EXPECT_FALSE (child<juce::ToggleButton> (editor, Ids::hyperLamp).getToggleState());
    EXPECT_TRUE (child (editor, Ids::switchOn).isVisible()) << "lever up";
    EXPECT_FALSE (child (editor, Ids::switchOff).isVisible());
    EXPECT_TRUE (child (editor, Ids::powerLamp).isVisible()) << "red lamp on";
    EXPECT_EQ (editor.getNeedleValue(), 0.0f);
}

// Worked values at two scales where truncating and rounding a panel position give different pixels.
struct WorkedBounds
{
    double scale;
    const char* id;
    juce::Rectangle<int> bounds;
};

const WorkedBounds kWorkedBounds[] = {
    {1.25, Ids::thresholdKnob, {800, 118, 137, 137}}, {1.25, Ids::thresholdLabel, {800, 262, 137, 22}},
    {1.25, Ids::sizeButton, {960, 0, 150, 37}},       {1.25, Ids::powerLamp, {991, 172, 50, 34}},
    {1.25, Ids::meterFrame, {408, 38, 306, 306}},     {1.75, Ids::normalLamp, {1030, 427, 157, 47}},
    {1.75, Ids::switchOn, {1370, 368, 105, 49}},      {1.75, Ids::meterFrame, {570, 52, 429, 429}},
};

TEST (EditorLayout, WorkedBoundsAtOneAndAQuarterAndOneAndThreeQuarters)
{
    for (const auto& c : kWorkedBounds)
    {
        NorrowAudioProcessor processor;
        processor.uiScale = c.scale;
        NorrowAudioProcessorEditor editor (processor);
        EXPECT_EQ (child (editor, c.id).getBounds(), c.bounds) << c.id << " at " << c.scale;
    }
}

struct Scale
{
    double scale;
    int width, height;
};

void PrintTo (const Scale& s, std::ostream* os)
{
    *os << s.scale << "x";
}

class EditorAtScale : public ::testing::TestWithParam<Scale>
{
};

// Everything grows with the window: each child lies within three pixels of its place at 1.00x times
// the scale (each scaled length loses up to a pixel, and a caption's bottom adds up four of them).
TEST_P (EditorAtScale, TheWindowAndEveryChildGrowTogether)
{
    const auto c = GetParam();
    NorrowAudioProcessor firstProcessor;
    NorrowAudioProcessorEditor atOne (firstProcessor);
    NorrowAudioProcessor processor;
    processor.uiScale = c.scale;
    NorrowAudioProcessorEditor editor (processor);

    EXPECT_EQ (editor.getWidth(), c.width);
    EXPECT_EQ (editor.getHeight(), c.height);

    const auto s = static_cast<float> (c.scale);
    for (const auto* id : kAllChildren)
    {
        const auto expected = child (atOne, id).getBounds().toFloat() * s;
        const auto actual = child (editor, id).getBounds().toFloat();
        SCOPED_TRACE (id);
        EXPECT_LE (std::abs (actual.getX() - expected.getX()), 3.0f);
        EXPECT_LE (std::abs (actual.getY() - expected.getY()), 3.0f);
        EXPECT_LE (std::abs (actual.getRight() - expected.getRight()), 3.0f);
        EXPECT_LE (std::abs (actual.getBottom() - expected.getBottom()), 3.0f);
    }
}

// Where the panel's artwork puts each control, in panel units, read off the artwork: the centres of
// the printed knob faces and lamp sockets, the switch's nut, and where the two corner texts are drawn.
struct PrintedPlace
{
    const char* id;
    juce::Point<float> place;
    bool centred;   // the control's picture is centred there
    bool clickable; // a click there reaches the control
};

const PrintedPlace kPrintedPlaces[] = {
    {Ids::thresholdKnob, {695.0f, 150.0f}, true, true},
    {Ids::ratioKnob, {112.0f, 65.0f}, true, true},
    {Ids::makeupKnob, {200.0f, 150.0f}, true, true},
    {Ids::mixKnob, {788.0f, 65.0f}, true, true},
    {Ids::normalLamp, {634.0f, 258.0f}, true, true},
    {Ids::hdLamp, {694.0f, 258.0f}, true, true},
    {Ids::hyperLamp, {750.0f, 258.0f}, true, true},
    {Ids::powerLamp, {813.5f, 152.0f}, true, false},
    // An invisible button over the lever pictures takes the clicks.
    {Ids::bypassSwitch, {813.0f, 234.0f}, false, true},
    {Ids::aboutButton, {48.0f, 15.0f}, false, true},
    {Ids::sizeButton, {855.0f, 15.0f}, false, true},
};

TEST_P (EditorAtScale, ControlsSitWhereThePanelPrintsThem)
{
    NorrowAudioProcessor processor;
    processor.uiScale = GetParam().scale;
    NorrowAudioProcessorEditor editor (processor);
    editor.setVisible (true); // hit-testing only looks at visible components
    const auto s = static_cast<float> (GetParam().scale);

    for (const auto& printed : kPrintedPlaces)
    {
        SCOPED_TRACE (printed.id);
        auto& control = child (editor, printed.id);
        const auto place = printed.place * s;
        if (printed.centred)
        {
            EXPECT_LE (control.getBounds().toFloat().getCentre().getDistanceFrom (place), 2.0f * s);
        }
        if (printed.clickable)
        {
            EXPECT_EQ (editor.getComponentAt (place.roundToInt()), &control);
        }
    }
}

// The ink of the text drawn over `area`: how much brighter each pixel is than the bare panel.
float inkCentreX (const juce::Image& window, const juce::Image& panel, juce::Rectangle<int> area)
{
    double sum = 0.0, weight = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto ink = juce::jmax (0.0f, window.getPixelAt (x, y).getBrightness() -
                                                   panel.getPixelAt (x, y).getBrightness());
            sum += static_cast<double> (ink) * x;
            weight += static_cast<double> (ink);
        }
    return weight > 0.0 ? static_cast<float> (sum / weight) : -1.0f;
}

TEST_P (EditorAtScale, TheCornerTextsAreDrawnWhereTheirClicksGo)
{
    NorrowAudioProcessor processor;
    processor.uiScale = GetParam().scale;
    NorrowAudioProcessorEditor editor (processor);
    const auto window = render (editor);
    const auto panel = panelArtwork (editor.getWidth(), editor.getHeight());
    const auto s = static_cast<float> (GetParam().scale);

    for (const auto* id : {Ids::aboutButton, Ids::sizeButton})
    {
        const auto place = std::find_if (std::begin (kPrintedPlaces), std::end (kPrintedPlaces),
                                         [id] (const auto& p) { return p.id == id; })
                               ->place;
        EXPECT_NEAR (inkCentreX (window, panel, child (editor, id).getBounds()), place.x * s, 2.0f * s) << id;
    }
}

INSTANTIATE_TEST_SUITE_P (MenuScalesAndARestoredThree, EditorAtScale,
                          ::testing::Values (Scale{1.0, 900, 300}, Scale{1.25, 1125, 375},
                                             Scale{1.5, 1350, 450}, Scale{1.75, 1575, 525},
                                             Scale{2.0, 1800, 600}, Scale{3.0, 2700, 900}));

// The brightest pixel of the text over the panel: large enough at 2.00x to be fully covered.
juce::Colour brightestInk (const juce::Image& window, juce::Rectangle<int> area)
{
    juce::Colour brightest;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (window.getPixelAt (x, y).getBrightness() > brightest.getBrightness())
                brightest = window.getPixelAt (x, y);
    return brightest;
}

TEST (EditorLayout, TheSizeTextIsWhiteAndAboutLightGrey)
{
    NorrowAudioProcessor processor;
    processor.uiScale = 2.0;
    NorrowAudioProcessorEditor editor (processor);
    const auto window = render (editor);

    for (const auto& [id, colour] :
         {std::pair{Ids::sizeButton, juce::Colours::white}, {Ids::aboutButton, juce::Colours::lightgrey}})
    {
        const auto ink = brightestInk (window, child (editor, id).getBounds());
        SCOPED_TRACE (id);
        EXPECT_NEAR (ink.getRed(), colour.getRed(), 3);
        EXPECT_NEAR (ink.getGreen(), colour.getGreen(), 3);
        EXPECT_NEAR (ink.getBlue(), colour.getBlue(), 3);
    }
}

// Each knob in the window shows its own parameter: its pointer at the start of the sweep for the
// parameter's minimum, at the end for its maximum.
TEST (EditorLayout, EachKnobPointsAtItsParametersValue)
{
    NorrowAudioProcessor processor;
    processor.uiScale = 2.0;
    NorrowAudioProcessorEditor editor (processor);

    const std::pair<const char*, const char*> knobs[] = {{Ids::thresholdKnob, "threshold"},
                                                         {Ids::ratioKnob, "ratio"},
                                                         {Ids::makeupKnob, "makeup"},
                                                         {Ids::mixKnob, "mix"}};
    for (const auto& [id, parameterId] : knobs)
        for (const auto& [normalised, degrees] : {std::pair{0.0f, 216.0f}, {1.0f, 144.0f}})
        {
            processor.parameters.getParameter (parameterId)->setValueNotifyingHost (normalised);
            const auto area = child (editor, id).getBounds();
            const auto found = pointerDirection (render (editor).getClippedImage (area));
            EXPECT_LE (std::abs (std::remainder (found - degrees, 360.0f)), 8.0f)
                << parameterId << " at " << normalised << ": pointer at " << found << " degrees";
        }
}
} // namespace
