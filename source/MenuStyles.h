// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The size menu: dark and flat like the panel, with text that grows with the window.
class DarkMenuLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    DarkMenuLookAndFeel();
    ~DarkMenuLookAndFeel() override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;

    float scaleFactor = 1.0f;

    static constexpr float baseFontHeight = 14.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DarkMenuLookAndFeel)
};

// The editor's own style: a dark gradient bubble.
class FancyBubbleLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    FancyBubbleLookAndFeel();
    ~FancyBubbleLookAndFeel() override;

    void drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FancyBubbleLookAndFeel)
};

// Shared by the editor's style and the knobs' value pop-ups.
void drawFancyBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                      const juce::Rectangle<float>& body);
