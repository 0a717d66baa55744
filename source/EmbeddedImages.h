// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel's bitmaps, compiled into the binary in this order.
namespace EmbeddedImages
{
enum Index
{
    knobThreshold = 0,
    knobMix = 1,
    knobRatio = 2,
    meterFrame = 3,
    panelBackground = 4,
    lampHd = 5,
    knobMakeup = 6,
    lampNormal = 7,
    needle = 8,
    lampHyper = 9,
    lampPower = 10,
    switchOff = 11,
    switchOn = 12,
    count = 13
};

struct Resource
{
    const char* name;
    const void* data;
    int size;
};

Resource get (Index index) noexcept;

// Shared between editors through JUCE's image cache, keyed on the embedded data's address.
juce::Image loadCached (Index index);

// A fresh decode every call: for the large images each editor holds on its own.
juce::Image decode (Index index);
} // namespace EmbeddedImages
