// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// The picture's colours; the tests find the traces by them.
namespace PlotColours
{
inline const juce::Colour background{0xffffffff};
inline const juce::Colour text{0xff202020};
inline const juce::Colour quietText{0xff606060};
inline const juce::Colour frame{0xff909090};
inline const juce::Colour grid{0xffe4e4e4};
inline const juce::Colour inputPeak{0xff9cc3e6};
// Also colours the input's short-term loudness trace, its integrated-loudness dashes and the input
// heading of the loudness table.
inline const juce::Colour inputRms{0xff1f5f9f};
inline const juce::Colour outputPeak{0xfff2b27a};
inline const juce::Colour outputRms{0xffc0392b};
inline const juce::Colour keyPeak{0xff8fd1c8};
inline const juce::Colour keyRms{0xff00897b};
// Used for the gain-reduction trace and, at alpha 0.35, for the fill beneath it.
inline const juce::Colour gainReduction{0xff7b3fa0};
inline const juce::Colour curve{0xff0a8a3a};
inline const juce::Colour unity{0xffb0b0b0};
// Draws the threshold line and, at alpha 0.12, shades the soft knee.
inline const juce::Colour threshold{0xffd08000};
} // namespace PlotColours
