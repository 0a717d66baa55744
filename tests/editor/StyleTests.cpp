// SPDX-License-Identifier: GPL-3.0-or-later
#include "ButtonStyles.h"
#include "CustomLookAndFeel.h"
#include "MenuStyles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;

float brightness (juce::Colour c)
{
    return c.getFloatAlpha() * (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f;
}

juce::Image drawKnob (CustomLookAndFeel& style, const juce::String& name, float proportion, int size = 110)
{
    juce::Slider slider;
    slider.setName (name);
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    style.drawRotarySlider (g, 0, 0, size, size, proportion, 1.2f * kPi, 2.8f * kPi, slider);
    return image;
}

// The brightest direction on a ring around the knob's centre, in degrees clockwise from 12 o'clock.
float pointerDirection (const juce::Image& knob)
{
    const auto centre = static_cast<float> (knob.getWidth()) * 0.5f;
    const auto radius = centre * 0.62f;
    float best = -1.0f, bestAngle = 0.0f;
    for (int degrees = 0; degrees < 360; ++degrees)
    {
        const auto a = static_cast<float> (degrees) * kPi / 180.0f;
        const auto x = juce::roundToInt (centre + radius * std::sin (a));
        const auto y = juce::roundToInt (centre - radius * std::cos (a));
        if (const auto b = brightness (knob.getPixelAt (x, y)); b > best)
        {
            best = b;
            bestAngle = static_cast<float> (degrees);
        }
    }
    return bestAngle;
}

TEST (KnobStyle, PointerFollowsTheValueAcrossTheDefaultSweep)
{
    CustomLookAndFeel style;
    const std::pair<float, float> cases[] = {{0.0f, 216.0f}, {0.5f, 0.0f}, {1.0f, 144.0f}, {0.25f, 288.0f}};

    for (const auto& name : {"Threshold", "Ratio", "Makeup", "Mix"})
        for (const auto& [proportion, expectedDegrees] : cases)
        {
            const auto found = pointerDirection (drawKnob (style, name, proportion));
            const auto error = std::abs (std::remainder (found - expectedDegrees, 360.0f));
            EXPECT_LE (error, 6.0f) << name << " at " << proportion << ": pointer at " << found << " degrees";
        }
}

TEST (KnobStyle, OtherNamesGetTheStandardDrawing)
{
    CustomLookAndFeel style;
    juce::LookAndFeel_V4 standard;

    for (const auto& name : {"threshold", "Gain", ""})
    {
        juce::Slider slider;
        slider.setName (name);
        juce::Image expected (juce::Image::ARGB, 80, 80, true);
        {
            juce::Graphics g (expected);
            standard.drawRotarySlider (g, 0, 0, 80, 80, 0.3f, 1.2f * kPi, 2.8f * kPi, slider);
        }
        const auto drawn = drawKnob (style, name, 0.3f, 80);

        int differing = 0, painted = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
            {
                differing += drawn.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
                painted += drawn.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            }
        EXPECT_EQ (differing, 0) << "\"" << name << "\"";
        EXPECT_GT (painted, 100) << "the standard drawing paints something";
    }
}

juce::Image solidImage (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

juce::Image paintButton (juce::Button& button, int w, int h)
{
    button.setBounds (0, 0, w, h);
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    button.paintEntireComponent (g, false);
    return image;
}

TEST (LampStyle, DrawsTheLitPictureOnlyWhileOnFittedAndCentred)
{
    ToggleImageLookAndFeel style (solidImage (106, 106, juce::Colours::red));
    juce::ToggleButton button;
    button.setLookAndFeel (&style);

    for (const bool on : {false, true})
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto image = paintButton (button, 90, 27);
        // The 106 x 106 lamp fits the 27-pixel height: a 27 x 27 square from x = 31.5 to 58.5.
        EXPECT_EQ (image.getPixelAt (45, 13).getRed(), on ? 255 : 0);
        EXPECT_EQ (image.getPixelAt (45, 13).getAlpha(), on ? 255 : 0);
        EXPECT_EQ (image.getPixelAt (33, 1).getAlpha(), on ? 255 : 0);
        EXPECT_EQ (image.getPixelAt (29, 13).getAlpha(), 0) << "transparent strip on the left";
        EXPECT_EQ (image.getPixelAt (61, 13).getAlpha(), 0) << "transparent strip on the right";
    }
    button.setLookAndFeel (nullptr);
}

TEST (LampStyle, AnEmptyPictureDrawsNothingInEitherState)
{
    ToggleImageLookAndFeel style ({});
    juce::ToggleButton button;
    button.setLookAndFeel (&style);
    button.setToggleState (true, juce::dontSendNotification);
    const auto image = paintButton (button, 90, 27);
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x < 90; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
    button.setLookAndFeel (nullptr);
}

TEST (TransparentToggle, DrawsNothingAtAll)
{
    TransparentToggleLAF style;
    juce::ToggleButton button ("visible text");
    button.setLookAndFeel (&style);

    for (const bool on : {false, true})
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto image = paintButton (button, 90, 27);
        for (int y = 0; y < 27; ++y)
            for (int x = 0; x < 90; ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << "on = " << on;
    }
    button.setLookAndFeel (nullptr);
}

TEST (SmallTextStyle, TextAreaShiftsAndInsetsWithTheScale)
{
    struct Case
    {
        float scale;
        int inset;
        int aboutShift;
        int scaleShift;
    };
    const Case cases[] = {
        {1.0f, 2, -24, 27}, {1.25f, 2, -30, 34}, {1.5f, 3, -36, 40}, {1.75f, 3, -42, 47}, {2.0f, 4, -48, 54}};

    SmallTextButtonLookAndFeel style;
    for (const auto& c : cases)
    {
        style.scaleFactor = c.scale;
        const auto w = static_cast<int> (120 * c.scale), h = static_cast<int> (30 * c.scale);
        const juce::Rectangle<int> plain{c.inset, c.inset, w - 2 * c.inset, h - 2 * c.inset};
        SCOPED_TRACE (c.scale);
        EXPECT_EQ (style.getTextArea ("ABOUT", w, h), plain.translated (c.aboutShift, 0));
        EXPECT_EQ (style.getTextArea ("1.50x", w, h), plain.translated (c.scaleShift, 0));
        EXPECT_EQ (style.getTextArea ("ABOUTx", w, h), plain.translated (c.scaleShift, 0))
            << "the x rule wins";
        EXPECT_EQ (style.getTextArea ("about", w, h), plain);
        EXPECT_EQ (style.getTextArea ("1.50X", w, h), plain) << "only a lower-case x";
        EXPECT_EQ (style.getTextArea ("", w, h), plain);
    }

    style.scaleFactor = 1.0f;
    EXPECT_EQ (style.getTextArea ("ABOUT", 120, 30).getX(), -22);
    EXPECT_EQ (style.getTextArea ("", 3, 3).getWidth(), 0) << "never negative";
}

int brightestRed (const juce::Image& image)
{
    int best = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() == 255)
                best = std::max (best, static_cast<int> (image.getPixelAt (x, y).getRed()));
    return best;
}

// The centre of the drawn text's ink in x: the bright, opaque pixels.
float inkCentre (const juce::Image& image)
{
    double sum = 0.0, weight = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            const auto ink = pixel.getBrightness() > 0.4f ? pixel.getFloatAlpha() : 0.0f;
            sum += ink * static_cast<float> (x);
            weight += ink;
        }
    return weight > 0.0 ? static_cast<float> (sum / weight) : -1.0f;
}

// The text's well-covered pixels (half covered or more), and the most any of their channels strays
// from `colour`. The faint antialiased edges are left out: un-premultiplying them blurs the colour.
struct Ink
{
    int pixels = 0;
    int largestDeviation = 0;
};

Ink inkAgainst (const juce::Image& image, juce::Colour colour)
{
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (pixel.getAlpha() < 128)
                continue;

            ++ink.pixels;
            for (const auto& [actual, wanted] : {std::pair{pixel.getRed(), colour.getRed()},
                                                 {pixel.getGreen(), colour.getGreen()},
                                                 {pixel.getBlue(), colour.getBlue()}})
                ink.largestDeviation = std::max (ink.largestDeviation, std::abs (actual - wanted));
        }
    return ink;
}

TEST (SmallTextStyle, DrawsOnlyItsTextInItsOwnColourShifted)
{
    SmallTextButtonLookAndFeel style;
    juce::TextButton button ("ABOUT");
    button.setLookAndFeel (&style);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::lightgrey);
    button.setToggleState (true, juce::dontSendNotification);

    const auto image = paintButton (button, 120, 30);
    EXPECT_NEAR (inkCentre (image), 60.0f - 24.0f, 2.0f);

    // Small text need not cover any pixel fully (JUCE 8 draws glyphs unhinted), so the colour is read
    // from the well-covered ones.
    const auto ink = inkAgainst (image, juce::Colours::lightgrey);
    EXPECT_GE (ink.pixels, 20) << "the text is drawn";
    EXPECT_LE (ink.largestDeviation, 2) << "light grey text (the off colour, although on), no background";
    EXPECT_EQ (image.getPixelAt (110, 2).getAlpha(), 0);
    button.setLookAndFeel (nullptr);
}

juce::Colour argbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

void expectColourNear (juce::Colour actual, juce::uint32 expected, int tolerance = 2)
{
    const juce::Colour e (expected);
    EXPECT_NEAR (actual.getAlpha(), e.getAlpha(), tolerance);
    if (e.getAlpha() > 40)
    {
        EXPECT_NEAR (actual.getRed(), e.getRed(), tolerance);
        EXPECT_NEAR (actual.getGreen(), e.getGreen(), tolerance);
        EXPECT_NEAR (actual.getBlue(), e.getBlue(), tolerance);
    }
}

TEST (DarkMenuStyle, BackgroundAndSeparator)
{
    DarkMenuLookAndFeel style;
    juce::Image image (juce::Image::ARGB, 120, 60, true);
    {
        juce::Graphics g (image);
        style.drawPopupMenuBackground (g, 120, 60);
    }
    expectColourNear (argbAt (image, 60, 30), 0xF20F0F0F);
    EXPECT_GT (argbAt (image, 60, 2).getRed(), argbAt (image, 60, 30).getRed()) << "outline along the top";

    juce::Image separator (juce::Image::ARGB, 120, 20, true);
    {
        juce::Graphics g (separator);
        style.drawPopupMenuItem (g, {0, 5, 120, 7}, true, true, false, false, false, "ignored", {}, nullptr,
                                 nullptr);
        style.drawPopupMenuItem (g, {0, 15, 120, 0}, true, true, false, false, false, {}, {}, nullptr,
                                 nullptr);
    }
    expectColourNear (argbAt (separator, 10, 5), 0x1AFFFFFF);
    expectColourNear (argbAt (separator, 109, 5), 0x1AFFFFFF);
    EXPECT_EQ (argbAt (separator, 9, 5).getAlpha(), 0);
    EXPECT_EQ (argbAt (separator, 110, 5).getAlpha(), 0);
    EXPECT_EQ (argbAt (separator, 50, 6).getAlpha(), 0) << "one pixel high, no text";
    EXPECT_EQ (argbAt (separator, 50, 15).getAlpha(), 0) << "a zero-height separator draws nothing";
}

TEST (DarkMenuStyle, ItemsHighlightAndGreyOut)
{
    struct Case
    {
        bool active, highlighted;
        int textRed;
    };
    const Case cases[] = {{true, false, 255}, {false, false, 128}, {false, true, 128}, {true, true, 255}};

    DarkMenuLookAndFeel style;
    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, 140, 30, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            style.drawPopupMenuItem (g, {0, 0, 140, 30}, false, c.active, c.highlighted, true, false, "1.50x",
                                     {}, nullptr, nullptr);
        }
        SCOPED_TRACE (testing::Message() << "active " << c.active << " highlighted " << c.highlighted);
        EXPECT_EQ (brightestRed (image), c.textRed);
        EXPECT_EQ (argbAt (image, 70, 15).getRed(), c.highlighted ? 0x17 : 0)
            << "backdrop only when highlighted (white at alpha 23 over black)";
        EXPECT_LT (inkCentre (image), 60.0f) << "text starts at the left inset";
    }
}

TEST (DarkMenuStyle, FontFollowsTheScale)
{
    DarkMenuLookAndFeel style;
    for (const auto& [scale, height] :
         {std::pair{1.0f, 14.0f}, {1.25f, 17.5f}, {1.5f, 21.0f}, {1.75f, 24.5f}, {2.0f, 28.0f}})
    {
        style.scaleFactor = scale;
        const auto font = style.getPopupMenuFont();
        EXPECT_FLOAT_EQ (font.getHeight(), height);
        EXPECT_TRUE (font.isBold());
    }
}

TEST (BubbleStyle, DarkGradientBodyWithALightOutline)
{
    FancyBubbleLookAndFeel style;
    struct EmptyBubble final : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 10; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    juce::Image image (juce::Image::ARGB, 100, 60, true);
    {
        juce::Graphics g (image);
        style.drawBubble (g, bubble, {0.0f, 0.0f}, {10.0f, 10.0f, 80.0f, 40.0f});
    }
    const auto top = argbAt (image, 50, 13), bottom = argbAt (image, 50, 47);
    EXPECT_LT (top.getRed(), 12);
    EXPECT_GT (bottom.getRed(), 0x44);
    EXPECT_NEAR (top.getAlpha(), 0xF2, 2);
    EXPECT_GT (argbAt (image, 50, 10).getRed(), 0x50) << "light outline over the dark top";
    EXPECT_EQ (argbAt (image, 5, 5).getAlpha(), 0) << "the arrow tip is ignored";
}
} // namespace
