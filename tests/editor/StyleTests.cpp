// SPDX-License-Identifier: GPL-3.0-or-later
#include "ButtonStyles.h"
#include "CustomLookAndFeel.h"
#include "EditorTestHelpers.h"
#include "JuceCompat.h"
#include "MenuStyles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

namespace
{
// Used to give drawKnob and the standard drawing the same sweep, from 1.2π to 2.8π radians.
constexpr float kPi = juce::MathConstants<float>::pi;

// Renders the knob for a slider of the given name into a transparent square image of `size`
// pixels. The sweep runs from 1.2π to 2.8π radians, which is 216° to 504°, so a full-range knob
// turns 288° and ends 144° past a whole turn.
juce::Image drawKnob (CustomLookAndFeel& style, const juce::String& name, float proportion, int size = 110)
{
    juce::Slider slider;
    slider.setName (name);
    // The `true` clears the image to transparent, so only what the style draws has any alpha.
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    style.drawRotarySlider (g, 0, 0, size, size, proportion, 1.2f * kPi, 2.8f * kPi, slider);
    return image;
}

TEST (KnobStyle, PointerFollowsTheValueAcrossTheDefaultSweep)
{
    CustomLookAndFeel style;
    // Each pair is a proportion and the pointer angle it must give, taken from the sweep as 216 +
    // 288 × proportion: 0.25 gives 288, 0.5 gives 360 (written as 0) and 1.0 gives 504 (written as
    // 144).
    const std::pair<float, float> cases[] = {{0.0f, 216.0f}, {0.5f, 0.0f}, {1.0f, 144.0f}, {0.25f, 288.0f}};

    // Every name is checked against every case, so each of these names must get the pointer
    // drawing.
    for (const auto& name : {"Threshold", "Ratio", "Makeup", "Mix"})
        for (const auto& [proportion, expectedDegrees] : cases)
        {
            const auto found = editor_testing::pointerDirection (drawKnob (style, name, proportion));
            // std::remainder brings the difference into −180..180, so a pointer found at 358°
            // against an expected 0° counts as 2° off, not 358°.
            const auto error = std::abs (std::remainder (found - expectedDegrees, 360.0f));
            EXPECT_LE (error, 6.0f) << name << " at " << proportion << ": pointer at " << found << " degrees";
        }
}

// Lowercase "threshold" differs from "Threshold" above only in case, so the test expects the name
// match to be case-sensitive. The empty name is checked too.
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
            // The same size, proportion and angles as the drawKnob call below, so any pixel
            // difference comes from the style alone.
            standard.drawRotarySlider (g, 0, 0, 80, 80, 0.3f, 1.2f * kPi, 2.8f * kPi, slider);
        }
        const auto drawn = drawKnob (style, name, 0.3f, 80);

        // `painted` guards the comparison: two empty images would also match, so the standard
        // drawing must put ink on more than 100 of the 6400 pixels.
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

// An opaque image of one colour, used as the lamp picture so its pixels can be recognised in the
// button's drawing.
juce::Image solidImage (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Sets the bounds first, because the button paints into its own size; the image starts
// transparent, so any alpha in it comes from the paint.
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
    // Red is absent from the default button drawing's dark pixels here, so a red, opaque centre
    // pixel means the picture was drawn.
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
        // (33, 1) sits just inside the top-left corner of the 27 × 27 square, so the whole picture
        // is scaled in, not cropped; x 29 and x 61 lie more than 2 pixels outside the square on
        // either side.
        EXPECT_EQ (image.getPixelAt (33, 1).getAlpha(), on ? 255 : 0);
        EXPECT_EQ (image.getPixelAt (29, 13).getAlpha(), 0) << "transparent strip on the left";
        EXPECT_EQ (image.getPixelAt (61, 13).getAlpha(), 0) << "transparent strip on the right";
    }
    // Detaches the style before the test ends, so the button holds no pointer to the local
    // look-and-feel.
    button.setLookAndFeel (nullptr);
}

TEST (LampStyle, AnEmptyPictureDrawsNothingInEitherState)
{
    // A default-constructed juce::Image, which has no pixels.
    ToggleImageLookAndFeel style ({});
    juce::ToggleButton button;
    button.setLookAndFeel (&style);
    // On is the state that would draw the picture, so this is where an empty picture could still
    // paint something.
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
    // The button has text, so the test also shows that the style draws neither label nor tick box.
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

// Where the ABOUT and size texts land in the window at every scale:
// EditorAtScale.TheCornerTextsAreDrawnWhereTheirClicksGo. The edge case that matters here:
TEST (SmallTextStyle, AButtonSmallerThanItsInsetsGetsAnEmptyTextArea)
{
    SmallTextButtonLookAndFeel style;
    const auto area = style.getTextArea ("", 3, 3);
    // Zero, not negative: both sides of a 3 × 3 button must collapse to nothing.
    EXPECT_EQ (area.getWidth(), 0);
    EXPECT_EQ (area.getHeight(), 0);
}

// Only fully opaque pixels count, so antialiased edges blended with transparency cannot raise the
// result; an image with no opaque pixel gives 0.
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
    // A weighted mean of x, with each pixel's alpha as its weight. For example, ink 1.0 at x 10
    // and 0.5 at x 20 gives (10 + 10) / 1.5 ≈ 13.3. With no ink the result is −1, which fails any
    // centre check.
    double sum = 0.0, weight = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // The brightness cut leaves out dark pixels, such as a black background or a dark
            // backdrop, so only the text is weighed.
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
    // Pixels with alpha of 128 or more.
    int pixels = 0;
    // The largest difference, 0 to 255, between any channel of those pixels and the wanted colour.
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
            // The channels are 8-bit, but the subtraction promotes them to int, so a channel below
            // the wanted value still gives a positive distance through std::abs.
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
    // Toggled on, yet the colour checked below is the off colour, so the style must ignore the
    // toggle state for its text colour.
    button.setToggleState (true, juce::dontSendNotification);

    const auto image = paintButton (button, 120, 30);
    // The middle of the 120-pixel button is x 60; the text's ink must be centred 24 pixels to the
    // left of it, at 36, within 2 pixels.
    EXPECT_NEAR (inkCentre (image), 60.0f - 24.0f, 2.0f);

    // Small text need not cover any pixel fully (JUCE 8 draws glyphs unhinted), so the colour is read
    // from the well-covered ones.
    const auto ink = inkAgainst (image, juce::Colours::lightgrey);
    EXPECT_GE (ink.pixels, 20) << "the text is drawn";
    EXPECT_LE (ink.largestDeviation, 2) << "light grey text (the off colour, although on), no background";
    // Near the top-right corner there is no text, so a transparent pixel there shows that no
    // background is filled.
    EXPECT_EQ (image.getPixelAt (110, 2).getAlpha(), 0);
    button.setLookAndFeel (nullptr);
}

// The colour of one pixel, read back as ARGB.
juce::Colour argbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

TEST (DarkMenuStyle, DarkAndNearlyOpaqueWithAFaintOutlineAndSeparators)
{
    DarkMenuLookAndFeel style;
    juce::Image image (juce::Image::ARGB, 120, 60, true);
    {
        juce::Graphics g (image);
        style.drawPopupMenuBackground (g, 120, 60);
    }
    const auto body = argbAt (image, 60, 30);
    EXPECT_GE (body.getAlpha(), 230) << "the panel behind hardly shows through";
    EXPECT_LE (body.getBrightness(), 0.1f) << "dark, for light text";
    // Row 2 lies on the top edge, where an outline makes the pixels brighter than the body.
    EXPECT_GT (argbAt (image, 60, 2).getBrightness(), body.getBrightness() + 0.03f)
        << "outline along the top";

    juce::Image separator (juce::Image::ARGB, 120, 20, true);
    {
        juce::Graphics g (separator);
        // In JUCE's argument order this is a separator, active and not highlighted, with text that
        // must not appear. It fills rows 5 to 11, and the next call is a separator of height zero
        // at row 15.
        style.drawPopupMenuItem (g, {0, 5, 120, 7}, true, true, false, false, false, "ignored", {}, nullptr,
                                 nullptr);
        style.drawPopupMenuItem (g, {0, 15, 120, 0}, true, true, false, false, false, {}, {}, nullptr,
                                 nullptr);
    }
    // x 10 and x 109 are the ends of the line; the checks on x 9 and x 110 below show that it
    // stops 10 pixels short of each side.
    for (const auto x : {10, 109})
    {
        const auto line = argbAt (separator, x, 5);
        EXPECT_GT (line.getAlpha(), 0) << "x " << x;
        EXPECT_LT (line.getAlpha(), 64) << "a faint line, x " << x;
        EXPECT_GT (line.getBrightness(), 0.9f) << "a light line, x " << x;
    }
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
    };
    // All four combinations of active and highlighted.
    const Case cases[] = {{true, false}, {false, false}, {false, true}, {true, true}};

    DarkMenuLookAndFeel style;
    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, 140, 30, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            // Drawn as ticked, with no submenu and the text "1.50x", over a black fill, so every
            // pixel is opaque and brightestRed sees the whole item.
            style.drawPopupMenuItem (g, {0, 0, 140, 30}, false, c.active, c.highlighted, true, false, "1.50x",
                                     {}, nullptr, nullptr);
        }
        SCOPED_TRACE (testing::Message() << "active " << c.active << " highlighted " << c.highlighted);
        const auto text = brightestRed (image);
        // The middle of the item, taken as the backdrop: the text check below puts the ink left of
        // centre.
        const auto backdrop = argbAt (image, 70, 15).getRed();
        // Where a glyph covers a pixel fully, the pixel is the text's own colour.
        EXPECT_EQ (text, c.active ? 0xff : 0x80) << "white text, or greyed out to mid grey";
        // White at 9 % over the black: 0x17.
        EXPECT_EQ (backdrop, c.highlighted ? 0x17 : 0) << "a faint backdrop only when highlighted";
        EXPECT_LT (inkCentre (image), 60.0f) << "text starts at the left inset";
    }
}

// Rows and amount of an item's ink, drawn white on black.
struct ItemInk
{
    // Rows in which at least one pixel has a brightness above 0.5, which gives the text's height
    // in pixels.
    int rows = 0;
    // The summed brightness of every pixel, a measure of how heavy the ink is.
    double amount = 0.0;
};

ItemInk itemInk (const std::function<void (juce::Graphics&, juce::Rectangle<int>)>& draw)
{
    // An RGB image filled with black, so only the drawing adds brightness.
    juce::Image image (juce::Image::RGB, 200, 80, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        draw (g, image.getBounds());
    }
    ItemInk ink;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        bool inked = false;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto b = image.getPixelAt (x, y).getBrightness();
            ink.amount += b;
            inked = inked || b > 0.5f;
        }
        ink.rows += inked ? 1 : 0;
    }
    return ink;
}

// The menu's text grows with the window, and is bold.
TEST (DarkMenuStyle, TextGrowsWithTheWindowAndIsBold)
{
    DarkMenuLookAndFeel style;
    const auto drawItem = [&style] (juce::Graphics& g, juce::Rectangle<int> area)
    { style.drawPopupMenuItem (g, area, false, true, false, false, false, "1.50x", {}, nullptr, nullptr); };

    // Measured at the style's starting scale factor.
    const auto atOne = itemInk (drawItem).rows;
    EXPECT_TRUE (atOne >= 9 && atOne <= 11) << "digits about 10 pixels tall at 1.00x, not " << atOne;
    for (const auto scale : {1.25f, 1.5f, 1.75f, 2.0f})
    {
        style.scaleFactor = scale;
        // Height grows in proportion to scale: if atOne is 10, the rows at 1.5 must be 15 within
        // 2.
        EXPECT_NEAR (itemInk (drawItem).rows, scale * static_cast<float> (atOne), 2.0f) << "at " << scale;
    }

    // scaleFactor is left at 2.0 by the loop, so the weight comparison runs at the largest size.
    const auto bold = itemInk (drawItem).amount;
    const auto plain = itemInk (
        [&style] (juce::Graphics& g, juce::Rectangle<int> area)
        {
            g.setColour (juce::Colours::white);
            g.setFont (juce_compat::makeFont (style.getPopupMenuFont().getHeight()));
            // The plain text uses the same height and the same words; `amount` sums the whole
            // image, so the position only has to keep the text inside it.
            g.drawFittedText ("1.50x", area.withTrimmedLeft (15), juce::Justification::centredLeft, 1, 0.0f);
        });
    EXPECT_GT (bold, 1.15 * plain.amount) << "heavier than the plain font of the same size";
}

TEST (BubbleStyle, DarkGradientBodyWithALightOutline)
{
    FancyBubbleLookAndFeel style;
    // Content of 10 × 10 that paints nothing, so only the style's bubble shows in the image.
    struct EmptyBubble final : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 10; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    juce::Image image (juce::Image::ARGB, 100, 60, true);
    {
        juce::Graphics g (image);
        // The arrow tip is at (0, 0), and the body spans x 10 to 90 and y 10 to 50.
        style.drawBubble (g, bubble, {0.0f, 0.0f}, {10.0f, 10.0f, 80.0f, 40.0f});
    }
    const auto top = argbAt (image, 50, 13), bottom = argbAt (image, 50, 47);
    EXPECT_LT (top.getRed(), 12);
    // Dark near the top (red below 12) and lighter near the bottom (above 0x44), which is how the
    // test tells a gradient from a flat fill.
    EXPECT_GT (bottom.getRed(), 0x44);
    EXPECT_GE (top.getAlpha(), 230) << "nearly opaque";
    EXPECT_GT (argbAt (image, 50, 10).getRed(), 0x50) << "light outline over the dark top";
    EXPECT_EQ (argbAt (image, 5, 5).getAlpha(), 0) << "the arrow tip is ignored";
}
} // namespace
