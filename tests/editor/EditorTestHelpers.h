// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace editor_testing
{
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

template <typename Type>
Type& childAt (NorrowAudioProcessorEditor& editor, int index)
{
    return *dynamic_cast<Type*> (editor.getChildComponent (index));
}
} // namespace editor_testing
