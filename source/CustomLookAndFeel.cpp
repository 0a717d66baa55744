// SPDX-License-Identifier: GPL-3.0-or-later
#include "CustomLookAndFeel.h"

#include "EmbeddedImages.h"
#include "MenuStyles.h"

// The four knob pictures come from JUCE's image cache, so every editor that builds this
// look-and-feel shares the same decoded bitmaps instead of decoding its own copies.
CustomLookAndFeel::CustomLookAndFeel()
    : thresholdKnobImage (EmbeddedImages::loadCached (EmbeddedImages::knobThreshold))
    , ratioKnobImage (EmbeddedImages::loadCached (EmbeddedImages::knobRatio))
    , makeupKnobImage (EmbeddedImages::loadCached (EmbeddedImages::knobMakeup))
    , mixKnobImage (EmbeddedImages::loadCached (EmbeddedImages::knobMix))
{
}

CustomLookAndFeel::~CustomLookAndFeel() = default;

// Compares the slider's component name exactly with the four knob names; any other spelling,
// another case or an empty name gives nullptr, and so the standard drawing.
const juce::Image* CustomLookAndFeel::imageForSlider (const juce::String& name) const noexcept
{
    const std::pair<const char*, const juce::Image*> knobs[] = {
        {"Threshold", &thresholdKnobImage},
        {"Ratio", &ratioKnobImage},
        {"Makeup", &makeupKnobImage},
        {"Mix", &mixKnobImage},
    };

    for (const auto& [knobName, image] : knobs)
        if (name == knobName)
            return image;

    return nullptr;
}

void CustomLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                          juce::Slider& slider)
{
    const auto* image = imageForSlider (slider.getName());
    // Also falls back when a picture failed to decode and the image is invalid, so a bad embedded
    // resource still leaves a drawn, usable knob.
    if (image == nullptr || !image->isValid())
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle,
                                                rotaryEndAngle, slider);
        return;
    }

    // sliderPos runs from 0 to 1 across the rotary range; with start -2.4, end 2.4 and sliderPos
    // 0.25, the angle is -2.4 + 0.25 * 4.8 = -1.2 radians.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    // Stretched to the knob area on each axis, then turned about the area's centre.
    const auto transform =
        juce::AffineTransform::scale (static_cast<float> (width) / static_cast<float> (image->getWidth()),
                                      static_cast<float> (height) / static_cast<float> (image->getHeight()))
            .translated (static_cast<float> (x), static_cast<float> (y))
            .rotated (angle, static_cast<float> (x) + static_cast<float> (width) * 0.5f,
                      static_cast<float> (y) + static_cast<float> (height) * 0.5f);

    // Passing false draws the picture's own pixels rather than filling its alpha channel with the
    // context's current brush.
    g.drawImageTransformed (*image, transform, false);
}

void CustomLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble,
                                    const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    drawFancyBubble (g, bubble, tip, body);
}
