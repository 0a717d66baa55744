// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every difference between the JUCE versions we build against (7.0.5 from Debian, and JUCE 8)
// lives here, so the rest of the code reads the same for both.

#include <juce_graphics/juce_graphics.h>

// The audio parts only where their modules are linked: the real-host checks have no audio formats.
#if JUCE_MODULE_AVAILABLE_juce_audio_formats
#include <juce_audio_formats/juce_audio_formats.h>
#endif
#if JUCE_MODULE_AVAILABLE_juce_audio_processors
#include <juce_audio_processors/juce_audio_processors.h>
#endif

#include <limits>
#include <memory>

// JUCE 8.0.9 gave AudioFormat's writers an options object and moved the plug-in formats out of
// AudioPluginFormatManager.
#define OBELON_JUCE_8_0_9_OR_LATER                                                                           \
    (JUCE_MAJOR_VERSION > 8 || (JUCE_MAJOR_VERSION == 8 && (JUCE_MINOR_VERSION > 0 || JUCE_BUILDNUMBER >= 9)))

// LV2's core header, which JUCE 8 moved into its headless processor module.
#if JUCE_MAJOR_VERSION >= 8
#define OBELON_LV2_CORE_HEADER <juce_audio_processors_headless/format_types/LV2_SDK/lv2/lv2/core/lv2.h>
#else
#define OBELON_LV2_CORE_HEADER <juce_audio_processors/format_types/LV2_SDK/lv2/lv2/core/lv2.h>
#endif

namespace juce_compat
{
// A comparison of floats meant to be exact. JUCE 8's recommended warnings include -Wfloat-equal and
// it offers juce::exactlyEqual; JUCE 7 has neither.
template <typename Type>
constexpr bool exactlyEqual (Type a, Type b) noexcept
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wfloat-equal")
    return a == b;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

// juce::Random::nextFloat() keeps its values below 1 by returning 1 - epsilon instead of those from
// here up: JUCE 7 replaces only a value that rounded to 1, JUCE 8 every value above 1 - epsilon
// (that is 1 - epsilon / 2 and 1).
inline constexpr float randomFloatClampedFrom =
#if JUCE_MAJOR_VERSION >= 8
    1.0f - std::numeric_limits<float>::epsilon() / 2.0f;
#else
    1.0f;
#endif

// Whether JUCE's oversampler takes the fractional delay that would make its latency whole for a whole
// sample, and so adds none: JUCE 8 compares with approximatelyEqual, JUCE 7 exactly.
inline bool oversamplerDelayIsWhole (float fractionalDelay) noexcept
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::approximatelyEqual (fractionalDelay, 1.0f);
#else
    return exactlyEqual (fractionalDelay, 1.0f);
#endif
}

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

#if JUCE_MODULE_AVAILABLE_juce_audio_formats
// A writer that owns the stream, or nullptr (and the stream closed) when the format cannot take
// these settings. No metadata; 32-bit WAV samples are floats with both versions.
inline std::unique_ptr<juce::AudioFormatWriter> createWriterFor (juce::AudioFormat& format,
                                                                 std::unique_ptr<juce::OutputStream> stream,
                                                                 double sampleRate, int numChannels,
                                                                 int bitsPerSample)
{
#if OBELON_JUCE_8_0_9_OR_LATER
    return format.createWriterFor (stream, juce::AudioFormatWriterOptions{}
                                               .withSampleRate (sampleRate)
                                               .withNumChannels (numChannels)
                                               .withBitsPerSample (bitsPerSample));
#else
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
        stream.get(), sampleRate, static_cast<unsigned int> (numChannels), bitsPerSample, {}, 0));
    if (writer != nullptr)
        stream.release(); // the writer deletes it
    return writer;
#endif
}
#endif

#if JUCE_MODULE_AVAILABLE_juce_audio_processors
// Every plug-in format this build of JUCE can host (those switched on with JUCE_PLUGINHOST_...).
inline void addDefaultFormats (juce::AudioPluginFormatManager& formats)
{
#if OBELON_JUCE_8_0_9_OR_LATER
    juce::addDefaultFormatsToManager (formats);
#else
    formats.addDefaultFormats();
#endif
}

// JUCE 7's VST3 wrapper copies its channel mapping, a std::vector, for each input bus in every
// process call (ClientBufferMapperData::setUpInputChannels in juce_VST3Common.h), so a plug-in built
// with it allocates on the audio thread once per block. JUCE 8 takes the mapping by reference.
inline constexpr int vst3WrapperAllocationsPerBlock = JUCE_MAJOR_VERSION < 8 ? 1 : 0;
#endif
} // namespace juce_compat
