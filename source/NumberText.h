// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

namespace NumberText
{
// The number at the start of `text`, read as juce::String::getDoubleValue reads it, but with an
// exponent of more than four digits cut to 9999 first: JUCE adds the exponent up in an int, which
// overflows (undefined behaviour) on "1e4294967298". An exponent that long gives 0 or infinity
// either way.
double leadingDouble (const juce::String& text);
} // namespace NumberText
