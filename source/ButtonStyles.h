// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A lamp toggle: while on it shows its lit picture, fitted and centred; while off it draws nothing,
// so the unlit socket printed on the panel shows through.
class ToggleImageLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    explicit ToggleImageLookAndFeel (juce::Image litImage);
    ~ToggleImageLookAndFeel() override;

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isMouseOver,
                           bool isButtonDown) override;

private:
    juce::Image onImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleImageLookAndFeel)
};

// An invisible but clickable toggle: the power switch's pictures are the editor's own image views.
class TransparentToggleLAF final : public juce::LookAndFeel_V4
{
public:
    TransparentToggleLAF();
    ~TransparentToggleLAF() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isMouseOver, bool isButtonDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isMouseOver,
                           bool isButtonDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentToggleLAF)
};

// A text button drawn as its text alone, sized with the window. The ABOUT and size buttons sit in
// wide hit areas at the panel's top corners, so their text is shifted towards the corner.
class SmallTextButtonLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    SmallTextButtonLookAndFeel();
    ~SmallTextButtonLookAndFeel() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isMouseOver, bool isButtonDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isMouseOver,
                         bool isButtonDown) override;

    // Where the text goes in a button of the given size (exposed for layout checks).
    juce::Rectangle<int> getTextArea (const juce::String& text, int width, int height) const noexcept;

    float scaleFactor = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmallTextButtonLookAndFeel)
};
