// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws each of the panel's four knobs as one picture, turned with the knob's value. The picture is
// chosen by the slider's component name; any other slider gets JUCE's standard drawing.
class CustomLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeel();
    ~CustomLookAndFeel() override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    // The knobs' value pop-ups take this style: they get the panel's dark bubble.
    void drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

private:
    const juce::Image* imageForSlider (const juce::String& name) const noexcept;

    juce::Image thresholdKnobImage;
    juce::Image ratioKnobImage;
    juce::Image makeupKnobImage;
    juce::Image mixKnobImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeel)
};
