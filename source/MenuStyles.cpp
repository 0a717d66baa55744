// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuStyles.h"

#include "JuceCompat.h"

namespace
{
// Each menu colour below is used in exactly one place: the whole background, the outline and the
// separators, the highlighted item's fill, and the text of active and inactive items.
const juce::Colour kMenuBackground{0xF20F0F0F};
const juce::Colour kMenuOutline{0x1AFFFFFF};
const juce::Colour kMenuHighlight{0x17FFFFFF};
const juce::Colour kActiveText{0xFFFFFFFF};
const juce::Colour kInactiveText{0xFF808080};
// The outline sits this far in from every edge, so its size shrinks by twice the inset: a 200 by
// 100 menu gets an outline at (2, 2) sized 196 by 96.
constexpr float kMenuOutlineInset = 2.0f;
constexpr float kMenuCorner = 6.0f;
constexpr float kMenuOutlineThickness = 1.1f;
// Separators are indented this much on both sides, so the line is 20 shorter than the item.
constexpr int kSeparatorIndent = 10;
constexpr float kHighlightCorner = 4.0f;
// The item text is inset this much on the left and the right.
constexpr int kItemTextIndent = 15;

// The bubble is filled with a vertical gradient from this colour at the body's top to the next one
// at its bottom.
const juce::Colour kBubbleTop{0xF2000000};
const juce::Colour kBubbleBottom{0xF2555555};
const juce::Colour kBubbleOutline{0xB2FFFFFF};
const juce::Colour kBubbleText{0xFFFFFFFF};
constexpr float kBubbleCorner = 6.0f;
constexpr float kBubbleOutlineThickness = 1.2f;
constexpr float kBubbleTextHeight = 18.0f;
constexpr float kBubbleTextInset = 4.0f;
} // namespace

DarkMenuLookAndFeel::DarkMenuLookAndFeel() = default;
DarkMenuLookAndFeel::~DarkMenuLookAndFeel() = default;

juce::Font DarkMenuLookAndFeel::getPopupMenuFont()
{
    // The font grows with scaleFactor, which the owner sets: at 1.5 the text is 14 * 1.5 = 21
    // high.
    return juce_compat::makeFont (baseFontHeight * scaleFactor, juce::Font::bold);
}

void DarkMenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (kMenuBackground);
    g.setColour (kMenuOutline);
    // The width and height lose the inset on both sides, so the outline stays inside the menu's
    // bounds.
    g.drawRoundedRectangle (
        kMenuOutlineInset, kMenuOutlineInset, static_cast<float> (width) - 2.0f * kMenuOutlineInset,
        static_cast<float> (height) - 2.0f * kMenuOutlineInset, kMenuCorner, kMenuOutlineThickness);
}

void DarkMenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                             bool isSeparator, bool isActive, bool isHighlighted, bool, bool,
                                             const juce::String& text, const juce::String&,
                                             const juce::Drawable*, const juce::Colour*)
{
    // A separator is a one-pixel line along the top of its area; jmax keeps the width at 0 for an
    // area narrower than 20, and an area without height draws nothing.
    if (isSeparator)
    {
        g.setColour (kMenuOutline);
        g.fillRect (area.getX() + kSeparatorIndent, area.getY(),
                    juce::jmax (0, area.getWidth() - 2 * kSeparatorIndent), area.getHeight() > 0 ? 1 : 0);
        return;
    }

    // The highlight is filled before the text, so the text is drawn over it.
    if (isHighlighted)
    {
        g.setColour (kMenuHighlight);
        g.fillRoundedRectangle (area.toFloat(), kHighlightCorner);
    }

    // Only the active flag picks the text colour; the ticked, submenu, shortcut, icon and
    // text-colour arguments are ignored.
    g.setColour (isActive ? kActiveText : kInactiveText);
    g.setFont (getPopupMenuFont());
    // One line of text, inset 15 on each side and centred vertically; jmax keeps a narrow or empty
    // area from producing a negative size.
    g.drawFittedText (text, area.getX() + kItemTextIndent, area.getY(),
                      juce::jmax (0, area.getWidth() - 2 * kItemTextIndent), juce::jmax (0, area.getHeight()),
                      juce::Justification::centredLeft, 1, 0.0f);
}

FancyBubbleLookAndFeel::FancyBubbleLookAndFeel() = default;
FancyBubbleLookAndFeel::~FancyBubbleLookAndFeel() = default;

void FancyBubbleLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble,
                                         const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    // Delegating keeps this style identical to every other caller of drawFancyBubble.
    drawFancyBubble (g, bubble, tip, body);
}

// The tip is ignored, so no arrow is drawn: only the body.
void drawFancyBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>&,
                      const juce::Rectangle<float>& body)
{
    // The gradient runs down the body's centre line, from its top edge to its bottom edge.
    g.setGradientFill (juce::ColourGradient (kBubbleTop, body.getCentreX(), body.getY(), kBubbleBottom,
                                             body.getCentreX(), body.getBottom(), false));
    g.fillRoundedRectangle (body, kBubbleCorner);

    g.setColour (kBubbleOutline);
    g.drawRoundedRectangle (body, kBubbleCorner, kBubbleOutlineThickness);

    g.setColour (kBubbleText);
    g.setFont (juce_compat::makeFont (kBubbleTextHeight, juce::Font::bold));
    // The text is the bubble component's name, inset 4 on every side, rounded to whole pixels and
    // drawn centred on one line.
    g.drawFittedText (bubble.getName(), body.reduced (kBubbleTextInset).toNearestInt(),
                      juce::Justification::centred, 1, 0.0f);
}
