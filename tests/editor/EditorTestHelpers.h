// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EmbeddedImages.h"
#include "PanelLayout.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace editor_testing
{
namespace Ids = PanelLayout::Ids;

// A mouse event as JUCE's own peer would deliver it to `target`.
inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position,
                                    juce::ModifierKeys mods, int clicks = 1,
                                    juce::Point<float> downPosition = {})
{
    const auto now = juce::Time::getCurrentTime();
    return {juce::Desktop::getInstance().getMainMouseSource(),
            position,
            mods,
            juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY,
            &target,
            &target,
            now,
            downPosition,
            now,
            clicks,
            false};
}

// Presses and releases the left button over a component (a plain click).
inline void click (juce::Component& target, juce::ModifierKeys extra = {})
{
    const auto centre = target.getLocalBounds().getCentre().toFloat();
    const auto mods = extra.withFlags (juce::ModifierKeys::leftButtonModifier);
    target.mouseDown (mouseEvent (target, centre, mods, 1, centre));
    target.mouseUp (mouseEvent (target, centre, extra, 1, centre));
}

inline juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

// The panel's artwork alone, drawn straight into a window of this size.
inline juce::Image panelArtwork (int width, int height)
{
    const auto artwork = EmbeddedImages::decode (EmbeddedImages::panelBackground);
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (
        static_cast<float> (width) / static_cast<float> (artwork.getWidth()),
        static_cast<float> (height) / static_cast<float> (artwork.getHeight())));
    g.drawImageAt (artwork, 0, 0);
    return image;
}

// The brightest direction on a ring around a drawn knob's centre, in degrees clockwise from 12 o'clock:
// where its pointer is.
inline float pointerDirection (const juce::Image& knob)
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    const auto brightness = [] (juce::Colour c)
    { return c.getFloatAlpha() * (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f; };

    const auto centre = static_cast<float> (knob.getWidth()) * 0.5f;
    const auto radius = centre * 0.62f;
    float best = -1.0f, bestAngle = 0.0f;
    for (int degrees = 0; degrees < 360; ++degrees)
    {
        const auto a = static_cast<float> (degrees) * pi / 180.0f;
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

// The editor's child with a component ID (PanelLayout::Ids), as the type it is expected to be.
template <typename Type = juce::Component>
Type& child (juce::Component& editor, const char* id)
{
    if (auto* found = dynamic_cast<Type*> (editor.findChildWithID (id)))
        return *found;

    throw std::invalid_argument (std::string ("no child of the expected type with the ID ") + id);
}
} // namespace editor_testing
