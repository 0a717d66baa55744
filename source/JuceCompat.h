#pragma once

// Every difference between the JUCE versions we build against (7.0.5 from Debian, and JUCE 8)
// lives here, so the rest of the code reads the same for both.

#include <juce_graphics/juce_graphics.h>

namespace juce_compat
{
inline juce::Font makeFont (float height, int styleFlags = juce::Font::plain)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (height, styleFlags));
#else
    return juce::Font (height, styleFlags);
#endif
}

inline float stringWidth (const juce::Font& font, const juce::String& text)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::GlyphArrangement::getStringWidth (font, text);
#else
    return font.getStringWidthFloat (text);
#endif
}
} // namespace juce_compat
