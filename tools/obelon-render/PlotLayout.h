// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// Where everything sits in the picture of a render, and how values map to pixels. The drawing and
// the tests share it, so a test can look for the curve where the drawing put it.
namespace PlotLayout
{
inline constexpr int width = 1200;
inline constexpr int height = 960;

// The four panels' plotting areas (inside their axes): levels, loudness and gain reduction over
// time on the left, one above the other, the static curve on the right.
inline const juce::Rectangle<float> levelsArea{90.0f, 110.0f, 690.0f, 270.0f};
inline const juce::Rectangle<float> loudnessArea{90.0f, 465.0f, 690.0f, 200.0f};
inline const juce::Rectangle<float> gainReductionArea{90.0f, 735.0f, 690.0f, 170.0f};
inline const juce::Rectangle<float> curveArea{880.0f, 110.0f, 290.0f, 290.0f};

// Level axis of the upper panel, in dBFS.
inline constexpr float levelsTopDb = 6.0f;
inline constexpr float levelsBottomDb = -72.0f;

// Loudness axis of the middle panel, in LUFS.
inline constexpr float loudnessTopLufs = 0.0f;
inline constexpr float loudnessBottomLufs = -60.0f;

// Both axes of the static curve, in dB.
inline constexpr float curveLowDb = -72.0f;
inline constexpr float curveHighDb = 6.0f;

// The gain-reduction axis runs from 0 dB near the top down to at least this, in whole steps.
inline constexpr float minimumGainReductionRangeDb = 6.0f;

// 0 dB sits this far below the panel's top edge, so that a trace of no reduction stays in sight.
inline constexpr float gainReductionTopPadding = 4.0f;

inline float mapRange (float value, float from, float to, float pixelFrom, float pixelTo)
{
    return pixelFrom + (value - from) / (to - from) * (pixelTo - pixelFrom);
}

inline float levelToY (float db)
{
    return mapRange (juce::jlimit (levelsBottomDb, levelsTopDb, db), levelsTopDb, levelsBottomDb,
                     levelsArea.getY(), levelsArea.getBottom());
}

inline float loudnessToY (float lufs)
{
    return mapRange (juce::jlimit (loudnessBottomLufs, loudnessTopLufs, lufs), loudnessTopLufs,
                     loudnessBottomLufs, loudnessArea.getY(), loudnessArea.getBottom());
}

inline float gainReductionToY (float db, float rangeDb)
{
    return mapRange (juce::jlimit (0.0f, rangeDb, db), 0.0f, rangeDb,
                     gainReductionArea.getY() + gainReductionTopPadding, gainReductionArea.getBottom());
}

inline float timeToX (const juce::Rectangle<float>& area, double seconds, double totalSeconds)
{
    return mapRange (static_cast<float> (seconds), 0.0f,
                     static_cast<float> (juce::jmax (totalSeconds, 1.0e-9)), area.getX(), area.getRight());
}

// A point of the static curve: detector level in, gain computer out.
inline juce::Point<float> curvePoint (float inDb, float outDb)
{
    return {mapRange (inDb, curveLowDb, curveHighDb, curveArea.getX(), curveArea.getRight()),
            mapRange (outDb, curveLowDb, curveHighDb, curveArea.getBottom(), curveArea.getY())};
}
} // namespace PlotLayout
