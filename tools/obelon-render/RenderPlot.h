// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LoudnessMeter.h"
#include "RenderHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

// The picture of a render (PlotLayout::width x PlotLayout::height, PNG): the input and output
// levels (and the key's, when the history has one) and short-term loudness over time, the gain reduction as
// the meter reads it, the static curve of the settings, the loudness figures, and a title with the file, the
// mode and the settings.
namespace RenderPlot
{
struct CurveSettings
{
    float thresholdDb = 0.0f;
    float ratio = 1.0f;
};

struct Details
{
    juce::String fileName;
    juce::String keyFileName; // empty: the render had no key
    juce::String mode;        // "HD (4x)"
    juce::String settings;    // every parameter with its unit
    CurveSettings curve;
    double sampleRate = 0.0;
    int blockSize = 0;
    Loudness inputLoudness;
    Loudness outputLoudness;
};

// The threshold and ratio the processor's parameters hold.
CurveSettings readCurveSettings (juce::AudioProcessor& processor);

// "threshold -18.0 dB, ratio 4.00:1, ...": each parameter as the host shows it, with its unit.
juce::String describeSettings (juce::AudioProcessor& processor);

// The gain computer's output for a detector level, in dB: the model's own static curve.
float gainComputerOutputDb (const CurveSettings& curve, float detectorLevelDb);

// The lowest gain-reduction axis range (0 down to it) that shows every block of `history`.
float gainReductionRangeDb (const RenderHistory& history);

juce::Image draw (const Details& details, const RenderHistory& history);

// Draws and writes a PNG file. Throws ToolError (file).
void write (const juce::File& file, const Details& details, const RenderHistory& history);
} // namespace RenderPlot
