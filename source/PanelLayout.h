// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

// Where everything sits on the panel, in panel units (the artwork is drawn at twice these).
namespace PanelLayout
{
// The panel is 900 by 300 units, so the artwork is 1800 by 600.
inline constexpr float width = 900.0f;
inline constexpr float height = 300.0f;

// A box holds a position and a size in whole panel units; truncated or rounded below turns it into
// pixels at a given scale.
struct Box
{
    int x, y, w, h;
};

// The two switch boxes differ only in y, by 20 units.
inline constexpr Box switchOn{783, 210, 60, 28};
inline constexpr Box switchOff{783, 230, 60, 28};
inline constexpr Box powerLamp{793, 138, 40, 27};
// The meter frame is a 245-unit square.
inline constexpr Box meterFrame{326, 30, 245, 245};
// Threshold and makeup are the large 110-unit knobs; ratio and mix are the small 40-unit ones.
inline constexpr Box thresholdKnob{640, 95, 110, 110};
inline constexpr Box ratioKnob{92, 45, 40, 40};
inline constexpr Box makeupKnob{145, 95, 110, 110};
inline constexpr Box mixKnob{768, 45, 40, 40};
inline constexpr Box bypassSwitch{800, 220, 90, 27};
// The three quality lamps share a row at y 244 and a size of 90 by 27; only x differs.
inline constexpr Box normalLamp{589, 244, 90, 27};
inline constexpr Box hdLamp{649, 244, 90, 27};
inline constexpr Box hyperLamp{705, 244, 90, 27};

inline constexpr int textButtonMargin = 12;
inline constexpr int textButtonWidth = 120;
inline constexpr int textButtonHeight = 30;
inline constexpr int labelGap = 6;
inline constexpr int labelHeight = 18;
// Unlike the boxes, this is a single point in panel units.
inline constexpr int needleX = 445;
inline constexpr int needleY = 80;

// The children's component IDs: what finds a control in the window, whatever its place among the
// children.
namespace Ids
{
// Each ID is the same as the name of its constant, so a control's box and its ID read alike.
inline constexpr const char* switchOn = "switchOn";
inline constexpr const char* switchOff = "switchOff";
inline constexpr const char* powerLamp = "powerLamp";
inline constexpr const char* meterFrame = "meterFrame";
inline constexpr const char* thresholdKnob = "thresholdKnob";
inline constexpr const char* thresholdLabel = "thresholdLabel";
inline constexpr const char* ratioKnob = "ratioKnob";
inline constexpr const char* ratioLabel = "ratioLabel";
inline constexpr const char* makeupKnob = "makeupKnob";
inline constexpr const char* makeupLabel = "makeupLabel";
inline constexpr const char* mixKnob = "mixKnob";
inline constexpr const char* mixLabel = "mixLabel";
inline constexpr const char* bypassSwitch = "bypassSwitch";
inline constexpr const char* normalLamp = "normalLamp";
inline constexpr const char* hdLamp = "hdLamp";
inline constexpr const char* hyperLamp = "hyperLamp";
inline constexpr const char* sizeButton = "sizeButton";
inline constexpr const char* aboutButton = "aboutButton";
} // namespace Ids

// Two ways of scaling a panel value: most controls truncate, the image views round half to even.
inline int truncated (float value, float scale) noexcept
{
    // The conversion truncates towards zero: the meter frame's 245 at scale 1.5 is 367.5, which
    // gives 367.
    return static_cast<int> (value * scale);
}
inline int rounded (float value, float scale) noexcept
{
    // roundToInt rounds half to even, so the same 367.5 gives 368.
    return juce::roundToInt (value * scale);
}

// Each of the four fields is scaled on its own, so the right edge comes from scaling x and w
// separately rather than from scaling x + w.
inline juce::Rectangle<int> truncated (const Box& b, float scale) noexcept
{
    return {truncated (static_cast<float> (b.x), scale), truncated (static_cast<float> (b.y), scale),
            truncated (static_cast<float> (b.w), scale), truncated (static_cast<float> (b.h), scale)};
}

// The same as above, but each field is rounded.
inline juce::Rectangle<int> rounded (const Box& b, float scale) noexcept
{
    return {rounded (static_cast<float> (b.x), scale), rounded (static_cast<float> (b.y), scale),
            rounded (static_cast<float> (b.w), scale), rounded (static_cast<float> (b.h), scale)};
}
} // namespace PanelLayout
