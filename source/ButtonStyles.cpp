// SPDX-License-Identifier: GPL-3.0-or-later
#include "ButtonStyles.h"

#include "JuceCompat.h"

namespace
{
// Sizes and shifts are in unscaled pixels, multiplied by scaleFactor when used; the ABOUT shift is
// negative and moves its text left, the scale label's shift moves its text right.
constexpr float kSmallTextHeight = 10.0f;
constexpr float kSmallTextInset = 2.0f;
constexpr float kAboutShift = -24.0f;
constexpr float kScaleLabelShift = 27.0f;
} // namespace

ToggleImageLookAndFeel::ToggleImageLookAndFeel (juce::Image litImage)
    : onImage (std::move (litImage))
{
}

ToggleImageLookAndFeel::~ToggleImageLookAndFeel() = default;

void ToggleImageLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // With the button off or without a lit image, nothing visible is drawn, so whatever lies
    // beneath shows through.
    if (!button.getToggleState() || !onImage.isValid())
    {
        g.fillAll (juce::Colours::transparentBlack);
        return;
    }

    // Scales the lit image to fit the button's bounds while keeping its proportions, and centres
    // it.
    const auto fit =
        juce::RectanglePlacement (juce::RectanglePlacement::centred)
            .getTransformToFit (onImage.getBounds().toFloat(), button.getLocalBounds().toFloat());
    g.drawImageTransformed (onImage, fit, false);
}

TransparentToggleLAF::TransparentToggleLAF() = default;
TransparentToggleLAF::~TransparentToggleLAF() = default;

void TransparentToggleLAF::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool,
                                                 bool)
{
}

void TransparentToggleLAF::drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool, bool) {}

SmallTextButtonLookAndFeel::SmallTextButtonLookAndFeel() = default;
SmallTextButtonLookAndFeel::~SmallTextButtonLookAndFeel() = default;

void SmallTextButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button&, const juce::Colour&,
                                                       bool, bool)
{
    g.fillAll (juce::Colours::transparentBlack);
}

juce::Rectangle<int> SmallTextButtonLookAndFeel::getTextArea (const juce::String& text, int width,
                                                              int height) const noexcept
{
    int shift = 0;
    // A text containing 'x' takes the scale label's shift, checked last; "ABOUT" has none. At
    // scale 2 ABOUT moves by -48 pixels and a scale label by 54.
    if (text == "ABOUT")
        shift = juce::roundToInt (kAboutShift * scaleFactor);
    if (text.containsChar ('x'))
        shift = juce::roundToInt (kScaleLabelShift * scaleFactor);

    // The shift moves only the x position while the width stays the same, so the text area slides
    // sideways rather than shrinking; jmax stops a negative width or height on very small buttons.
    const auto inset = static_cast<int> (kSmallTextInset * scaleFactor);
    return {inset + shift, inset, juce::jmax (0, width - 2 * inset), juce::jmax (0, height - 2 * inset)};
}

void SmallTextButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The text colour is always textColourOffId, whether or not the button is toggled on.
    g.setColour (button.findColour (juce::TextButton::textColourOffId, false));
    g.setFont (juce_compat::makeFont (kSmallTextHeight * scaleFactor));

    const auto text = button.getButtonText();
    // The text is drawn on a single line, centred in the shifted area from getTextArea.
    g.drawFittedText (text, getTextArea (text, button.getWidth(), button.getHeight()),
                      juce::Justification::centred, 1, 0.0f);
}
