// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderPlot.h"

#include "JuceCompat.h"
#include "ParameterUnits.h"
#include "PlotColours.h"
#include "PlotLayout.h"
#include "RubyCompressor.h"
#include "ToolError.h"

#include <cmath>
#include <mutex>
#include <optional>
#include <tuple>

namespace
{
namespace Colours = PlotColours;

// Text box heights in pixels. The title and subtitle are drawn at 0.8 and 0.85 of their box
// heights.
constexpr float kTitleHeight = 28.0f;
constexpr float kSubtitleHeight = 17.0f;
constexpr float kPanelTitleHeight = 17.0f;
constexpr float kLabelHeight = 14.0f;
constexpr float kTraceThickness = 1.5f;
constexpr float kCurveThickness = 2.5f;
// Alpha of the gain-reduction fill. The loudness panel's integrated-loudness dashes use twice
// this, 0.7.
constexpr float kFillAlpha = 0.35f;
constexpr float kMargin = 20.0f;
constexpr float kTickLength = 5.0f;
// With these steps the level axis from -72 to 0 gets 7 lines (-72, -60, ..., 0), and the curve's
// -72 to 6 dB axes also get 7, the last at 0 rather than 6.
constexpr float kLevelGridStepDb = 12.0f;
constexpr float kCurveGridStepDb = 12.0f;
constexpr float kLoudnessGridStepLu = 12.0f;

// The right column below the curve, from the curve's lower edge: its axis and legend, then the
// loudness figures, then how to read the picture.
constexpr float kLoudnessTableTop = 130.0f;
// Both offsets count from the curve area's bottom at y 400, so the table starts at y 530 and the
// explanation at y 655.
constexpr float kExplanationTop = 255.0f;
// niceTimeStep picks the smallest step that gives at most this many intervals.
constexpr int kTargetTimeTicks = 8;
// The comparison is strict, so a render of exactly 120 s still gets labels in seconds.
constexpr double kMinutesFromSeconds = 120.0; // longer renders label time as m:ss

juce::Font font (float height, bool bold = false)
{
    return juce_compat::makeFont (height, bold ? juce::Font::bold : juce::Font::plain);
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
               juce::Justification where, float height, juce::Colour colour, bool bold = false)
{
    g.setColour (colour);
    g.setFont (font (height, bold));
    g.drawText (text, area, where, false);
}

// Text turned a quarter to the left, for a vertical axis title centred on `centre`.
void drawVerticalText (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, float height)
{
    // Saves and restores the transform, so the rotation does not carry into later drawing.
    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (
        juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
    // The 400-pixel-wide box is centred on `centre` before rotation, so after the turn it runs
    // vertically with its middle there.
    drawText (g, text, {centre.x - 200.0f, centre.y - height / 2.0f, 400.0f, height},
              juce::Justification::centred, height, Colours::text);
}

float decibels (float gain)
{
    // Silence maps to -73 dB, 1 dB below the axis bottom, and levelToY then clamps it onto the
    // bottom edge at -72.
    return juce::Decibels::gainToDecibels (gain, PlotLayout::levelsBottomDb - 1.0f);
}

// Example: for a 30 s render the steps up to 2 s give too many intervals (30 / 2 = 15), and 5 s is
// chosen (30 / 5 = 6 ≤ 8). Anything over 8 hours falls back to one-hour steps.
double niceTimeStep (double totalSeconds)
{
    static constexpr double steps[] = {0.05, 0.1,  0.2,   0.5,   1.0,   2.0,    5.0,    10.0,  15.0,
                                       30.0, 60.0, 120.0, 300.0, 600.0, 1200.0, 1800.0, 3600.0};
    for (const auto step : steps)
        if (totalSeconds / step <= kTargetTimeTicks)
            return step;
    return steps[std::size (steps) - 1];
}

juce::String timeLabel (double seconds, double step, bool minutes)
{
    if (minutes)
    {
        // Rounds to whole seconds first, so 125.6 s reads 2:06.
        const auto whole = juce::roundToInt (seconds);
        return juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
    }
    // The number of decimals follows the step: 0.05 s steps get two (0.05, 0.10), steps from 0.1
    // to 0.5 s get one, whole-second steps none.
    const auto decimals = step < 0.1 ? 2 : step < 1.0 ? 1 : 0;
    return juce::String (seconds, decimals);
}

// Horizontal grid, tick labels on the left, the area's frame, and time ticks along the bottom.
void drawTimeAxis (juce::Graphics& g, const juce::Rectangle<float>& area, double totalSeconds)
{
    const auto minutes = totalSeconds > kMinutesFromSeconds;
    const auto step = niceTimeStep (totalSeconds);
    // The tiny allowance lets the last tick land on totalSeconds despite accumulated rounding
    // error. A render of zero length gets a 0.05 s step and a single tick at 0, which timeToX puts
    // at the left edge.
    for (double t = 0.0; t <= totalSeconds + step * 1.0e-6; t += step)
    {
        const auto x = PlotLayout::timeToX (area, t, totalSeconds);
        g.setColour (Colours::grid);
        // Grid lines are snapped to whole pixels, while the tick marks below use the exact x.
        g.drawVerticalLine (juce::roundToInt (x), area.getY(), area.getBottom());
        g.setColour (Colours::frame);
        g.drawLine (x, area.getBottom(), x, area.getBottom() + kTickLength);
        drawText (g, timeLabel (t, step, minutes),
                  {x - 40.0f, area.getBottom() + kTickLength, 80.0f, kLabelHeight},
                  juce::Justification::centredTop, kLabelHeight, Colours::text);
    }
    drawText (
        g, minutes ? "Time (minutes:seconds)" : "Time (s)",
        {area.getX(), area.getBottom() + kTickLength + kLabelHeight, area.getWidth(), kLabelHeight + 2.0f},
        juce::Justification::centred, kLabelHeight, Colours::text);
}

// `toY` maps a value to a pixel row. The labels sit in a 50-pixel column left of the area,
// right-aligned against the ticks.
void drawValueAxis (juce::Graphics& g, const juce::Rectangle<float>& area, float from, float to, float step,
                    const std::function<float (float)>& toY, const juce::String& title)
{
    // As on the time axis, the small allowance keeps the top value `to` on the grid despite float
    // accumulation.
    for (auto value = from; value <= to + step * 1.0e-3f; value += step)
    {
        const auto y = toY (value);
        g.setColour (Colours::grid);
        g.drawHorizontalLine (juce::roundToInt (y), area.getX(), area.getRight());
        g.setColour (Colours::frame);
        g.drawLine (area.getX() - kTickLength, y, area.getX(), y);
        // Labels are rounded to whole numbers, which suits every step these axes use (2, 6 or 12).
        drawText (g, juce::String (juce::roundToInt (value)),
                  {area.getX() - 50.0f, y - kLabelHeight / 2.0f, 50.0f - kTickLength - 2.0f, kLabelHeight},
                  juce::Justification::centredRight, kLabelHeight, Colours::text);
    }
    // The title sits 62 pixels left of the area, clear of the 50-pixel label column.
    drawVerticalText (g, title, {area.getX() - 62.0f, area.getCentreY()}, kLabelHeight);
}

void drawFrame (juce::Graphics& g, const juce::Rectangle<float>& area)
{
    g.setColour (Colours::frame);
    g.drawRect (area, 1.0f);
}

// The blocks that fall into each pixel column, reduced to one value per column.
struct Column
{
    float x = 0.0f;
    float inputPeak = 0.0f;
    float inputRms = 0.0f;
    float outputPeak = 0.0f;
    float outputRms = 0.0f;
    float keyPeak = 0.0f;
    float keyRms = 0.0f;
    float gainReductionDb = 0.0f;
};

// Groups the blocks so that there is at most one group per whole pixel of width, rounding the
// group size up. Example: 2000 blocks over the 690-pixel level area give 3 blocks per group and
// 667 columns.
std::vector<Column> reduceToColumns (const RenderHistory& history, const juce::Rectangle<float>& area)
{
    const auto& blocks = history.getBlocks();
    // The area's width, cut to whole pixels, sets the most columns there can be.
    const auto numColumns = static_cast<size_t> (area.getWidth());
    std::vector<Column> columns;
    if (blocks.empty())
        return columns;

    const auto perColumn = juce::jmax<size_t> (1, (blocks.size() + numColumns - 1) / numColumns);
    for (size_t first = 0; first < blocks.size(); first += perColumn)
    {
        const auto last = juce::jmin (blocks.size(), first + perColumn);
        Column column;
        double inputSquares = 0.0;
        double outputSquares = 0.0;
        double keySquares = 0.0;
        double samples = 0.0;
        for (auto i = first; i < last; ++i)
        {
            const auto& block = blocks[i];
            // Peaks and gain reduction take the group's maximum, so a short spike survives the
            // reduction to one column.
            column.inputPeak = juce::jmax (column.inputPeak, block.inputPeak);
            column.outputPeak = juce::jmax (column.outputPeak, block.outputPeak);
            column.keyPeak = juce::jmax (column.keyPeak, block.keyPeak);
            column.gainReductionDb = juce::jmax (column.gainReductionDb, block.gainReductionDb);
            // RMS is rebuilt from mean squares weighted by each block's sample count, so a short
            // block counts for less. Example: blocks of 512 and 128 samples with mean squares 0.04
            // and 0.01 give sqrt(21.76 / 640) ≈ 0.184.
            inputSquares += static_cast<double> (block.inputMeanSquare) * block.numSamples;
            outputSquares += static_cast<double> (block.outputMeanSquare) * block.numSamples;
            keySquares += static_cast<double> (block.keyMeanSquare) * block.numSamples;
            samples += block.numSamples;
        }
        // A group with no samples keeps its RMS values at zero rather than dividing by zero.
        if (samples > 0.0)
        {
            column.inputRms = static_cast<float> (std::sqrt (inputSquares / samples));
            column.outputRms = static_cast<float> (std::sqrt (outputSquares / samples));
            column.keyRms = static_cast<float> (std::sqrt (keySquares / samples));
        }
        // Each column sits at the middle of its group's share of the width. A single block
        // therefore sits at the centre of the area.
        column.x =
            area.getX() + area.getWidth() * static_cast<float> (static_cast<double> (first + last) / 2.0 /
                                                                static_cast<double> (blocks.size()));
        columns.push_back (column);
    }
    return columns;
}

void strokeTrace (juce::Graphics& g, const std::vector<Column>& columns, juce::Colour colour,
                  const std::function<float (const Column&)>& toY)
{
    if (columns.empty())
        return;
    juce::Path path;
    // Points follow column order, which reduceToColumns builds from left to right.
    path.startNewSubPath (columns.front().x, toY (columns.front()));
    for (const auto& column : columns)
        path.lineTo (column.x, toY (column));
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (kTraceThickness));
}

void drawLegend (juce::Graphics& g, juce::Point<float> start,
                 const std::vector<std::pair<juce::Colour, juce::String>>& entries)
{
    // Entries run left to right. Each advances by its 18-pixel swatch, a 4-pixel gap, the measured
    // text width with 6 pixels of slack, and 14 pixels before the next entry.
    auto x = start.x;
    for (const auto& [colour, name] : entries)
    {
        g.setColour (colour);
        g.fillRect (x, start.y + kLabelHeight / 2.0f - 1.5f, 18.0f, 3.0f);
        const auto textWidth = juce_compat::stringWidth (font (kLabelHeight), name) + 6.0f;
        drawText (g, name, {x + 22.0f, start.y, textWidth, kLabelHeight}, juce::Justification::centredLeft,
                  kLabelHeight, Colours::text);
        x += 22.0f + textWidth + 14.0f;
    }
}

// With a key, its level too: what the detector heard, to read the gain reduction against.
void drawLevels (juce::Graphics& g, const std::vector<Column>& columns, double totalSeconds, bool keyed)
{
    const auto& area = PlotLayout::levelsArea;
    drawText (
        g,
        keyed ? "Level over time: input, key and output, peak and RMS"
              : "Level over time: input and output, peak and RMS",
        {area.getX(), area.getY() - 2.0f * kPanelTitleHeight - 6.0f, area.getWidth(), kPanelTitleHeight},
        juce::Justification::centredLeft, kPanelTitleHeight, Colours::text, true);
    // The key's entries go between input and output, and only in a keyed render.
    std::vector<std::pair<juce::Colour, juce::String>> legend{{Colours::inputPeak, "input peak"},
                                                              {Colours::inputRms, "input RMS"}};
    if (keyed)
        legend.insert (legend.end(), {{Colours::keyPeak, "key peak"}, {Colours::keyRms, "key RMS"}});
    legend.insert (legend.end(), {{Colours::outputPeak, "output peak"}, {Colours::outputRms, "output RMS"}});
    drawLegend (g, {area.getX(), area.getY() - kPanelTitleHeight - 2.0f}, legend);

    drawValueAxis (g, area, PlotLayout::levelsBottomDb, 0.0f, kLevelGridStepDb, PlotLayout::levelToY,
                   "Level (dBFS)");
    drawTimeAxis (g, area, totalSeconds);

    // Only the traces are clipped to the area. The axes and labels drawn before are not, and the
    // clip ends when `saved` goes out of scope.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.toNearestInt());
    const auto level = [] (float gain) { return PlotLayout::levelToY (decibels (gain)); };
    // All peaks are stroked before all RMS traces, so every RMS trace lies on top of every peak
    // trace.
    strokeTrace (g, columns, Colours::inputPeak, [&] (const Column& c) { return level (c.inputPeak); });
    if (keyed)
        strokeTrace (g, columns, Colours::keyPeak, [&] (const Column& c) { return level (c.keyPeak); });
    strokeTrace (g, columns, Colours::outputPeak, [&] (const Column& c) { return level (c.outputPeak); });
    strokeTrace (g, columns, Colours::inputRms, [&] (const Column& c) { return level (c.inputRms); });
    if (keyed)
        strokeTrace (g, columns, Colours::keyRms, [&] (const Column& c) { return level (c.keyRms); });
    strokeTrace (g, columns, Colours::outputRms, [&] (const Column& c) { return level (c.outputRms); });
    drawFrame (g, area);
}

void drawGainReduction (juce::Graphics& g, const std::vector<Column>& columns, double totalSeconds,
                        float rangeDb, int blockSize)
{
    const auto& area = PlotLayout::gainReductionArea;
    drawText (g,
              "Gain reduction over time, as the meter reads it (mean of each " + juce::String (blockSize) +
                  "-sample block)",
              {area.getX(), area.getY() - kPanelTitleHeight - 8.0f, area.getWidth(), kPanelTitleHeight},
              juce::Justification::centredLeft, kPanelTitleHeight, Colours::text, true);

    const auto toY = [rangeDb] (float db) { return PlotLayout::gainReductionToY (db, rangeDb); };
    // The grid step grows with the range. The 6 dB minimum gets 2 dB lines (0, 2, 4, 6), 18 dB
    // gets 6 dB lines, and anything over 30 dB gets 12 dB lines.
    const auto step = rangeDb <= 12.0f ? 2.0f : rangeDb <= 30.0f ? 6.0f : 12.0f;
    drawValueAxis (g, area, 0.0f, rangeDb, step, toY, "Gain reduction (dB)");
    drawTimeAxis (g, area, totalSeconds);

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.toNearestInt());
    // The fill starts at 0 dB at the first column, follows the trace and returns to 0 dB at the
    // last column, closing an area under the reduction.
    if (!columns.empty())
    {
        juce::Path fill;
        fill.startNewSubPath (columns.front().x, toY (0.0f));
        for (const auto& column : columns)
            fill.lineTo (column.x, toY (column.gainReductionDb));
        fill.lineTo (columns.back().x, toY (0.0f));
        fill.closeSubPath();
        g.setColour (Colours::gainReduction.withAlpha (kFillAlpha));
        g.fillPath (fill);
    }
    strokeTrace (g, columns, Colours::gainReduction,
                 [&] (const Column& c) { return toY (c.gainReductionDb); });
    drawFrame (g, area);
}

// The short-term loudness of the input and the output over time, with each one's integrated
// loudness dashed across.
void drawLoudness (juce::Graphics& g, const RenderHistory& history, const RenderPlot::Details& details,
                   double totalSeconds)
{
    const auto& area = PlotLayout::loudnessArea;
    drawText (
        g, "Short-term loudness over time (EBU R128, the last 3 s), input and output",
        {area.getX(), area.getY() - 2.0f * kPanelTitleHeight - 6.0f, area.getWidth(), kPanelTitleHeight},
        juce::Justification::centredLeft, kPanelTitleHeight, Colours::text, true);
    drawLegend (g, {area.getX(), area.getY() - kPanelTitleHeight - 2.0f},
                {{Colours::inputRms, "input"},
                 {Colours::outputRms, "output"},
                 {Colours::quietText, "dashes: integrated loudness"}});

    drawValueAxis (g, area, PlotLayout::loudnessBottomLufs, PlotLayout::loudnessTopLufs, kLoudnessGridStepLu,
                   PlotLayout::loudnessToY, "Loudness (LUFS)");
    drawTimeAxis (g, area, totalSeconds);

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.toNearestInt());
    const float dashes[] = {6.0f, 4.0f};
    const auto drawStream =
        [&] (const std::vector<float>& shortTerm, double integratedLufs, juce::Colour colour)
    {
        // A non-finite integrated loudness gets no dashed line. The short-term trace is still
        // drawn.
        if (std::isfinite (integratedLufs))
        {
            const auto y = PlotLayout::loudnessToY (static_cast<float> (integratedLufs));
            g.setColour (colour.withAlpha (kFillAlpha * 2.0f));
            g.drawDashedLine ({area.getX(), y, area.getRight(), y}, dashes, 2, 1.5f);
        }
        if (shortTerm.empty())
            return;

        juce::Path path;
        for (size_t point = 0; point < shortTerm.size(); ++point)
        {
            // Point i sits at the end of its interval, (i + 1) × historyIntervalSeconds, so the
            // first value is not drawn at time 0.
            const auto seconds = static_cast<double> (point + 1) * LoudnessMeter::historyIntervalSeconds;
            // loudnessToY clamps values outside 0 to -60 LUFS, negative infinity included, onto
            // the panel's edges.
            const juce::Point<float> at{PlotLayout::timeToX (area, seconds, totalSeconds),
                                        PlotLayout::loudnessToY (shortTerm[point])};
            if (point == 0)
                path.startNewSubPath (at);
            else
                path.lineTo (at);
        }
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (kTraceThickness));
    };
    drawStream (history.getInputShortTermLufs(), details.inputLoudness.integratedLufs, Colours::inputRms);
    drawStream (history.getOutputShortTermLufs(), details.outputLoudness.integratedLufs, Colours::outputRms);
    drawFrame (g, area);
}

// The part of the curve between no reduction and the full ratio: the soft knee, in dB of overshoot.
juce::Range<float> kneeOf (const RenderPlot::CurveSettings& curve)
{
    // Scans overshoots from -24 to +24 dB in 0.01 dB steps. The knee starts at the first overshoot
    // with any reduction and ends at the first positive overshoot whose reduction is within 1e-4
    // dB of the full-ratio value, over − over / ratio.
    constexpr float searchDb = 24.0f;
    constexpr float stepDb = 0.01f;
    constexpr float toleranceDb = 1.0e-4f;
    juce::Range<float> knee;
    auto start = std::optional<float>();
    for (auto over = -searchDb; over <= searchDb; over += stepDb)
    {
        const auto reduction = RubyModel::gainReductionForOvershoot (over, curve.ratio);
        // Example: at ratio 4 the full-ratio reduction for 8 dB of overshoot is 8 − 2 = 6 dB. The
        // scan ends at the first overshoot where the model comes that close to it.
        if (!start.has_value() && reduction > 0.0f)
            start = over;
        if (start.has_value() && over > 0.0f &&
            std::abs (reduction - (over - over / curve.ratio)) < toleranceDb)
            return {*start, over};
    }
    // If either edge is not found within ±24 dB, the range stays empty, and the knee is then
    // neither shaded nor listed in the legend.
    return knee;
}

void drawCurve (juce::Graphics& g, const RenderPlot::CurveSettings& curve)
{
    using PlotLayout::curvePoint;
    const auto& area = PlotLayout::curveArea;
    drawText (g, "Static curve of these settings",
              {area.getX() - 60.0f, area.getY() - kPanelTitleHeight - 8.0f, area.getWidth() + 60.0f,
               kPanelTitleHeight},
              juce::Justification::centredLeft, kPanelTitleHeight, Colours::text, true);

    // Both axes get their grid lines at the same values, since the panel spans the same dB range
    // on both axes and is 290 pixels square.
    for (auto db = PlotLayout::curveLowDb; db <= PlotLayout::curveHighDb; db += kCurveGridStepDb)
    {
        const auto p = curvePoint (db, db);
        g.setColour (Colours::grid);
        g.drawVerticalLine (juce::roundToInt (p.x), area.getY(), area.getBottom());
        g.drawHorizontalLine (juce::roundToInt (p.y), area.getX(), area.getRight());
        drawText (g, juce::String (juce::roundToInt (db)),
                  {p.x - 20.0f, area.getBottom() + 3.0f, 40.0f, kLabelHeight},
                  juce::Justification::centredTop, kLabelHeight, Colours::text);
        drawText (g, juce::String (juce::roundToInt (db)),
                  {area.getX() - 40.0f, p.y - kLabelHeight / 2.0f, 36.0f, kLabelHeight},
                  juce::Justification::centredRight, kLabelHeight, Colours::text);
    }
    drawText (g, "Detector level in (dB)",
              {area.getX(), area.getBottom() + kLabelHeight + 4.0f, area.getWidth(), kLabelHeight + 2.0f},
              juce::Justification::centred, kLabelHeight, Colours::text);
    drawVerticalText (g, "Gain computer out (dB)", {area.getX() - 52.0f, area.getCentreY()}, kLabelHeight);

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.toNearestInt());

    // Shaded knee, the threshold, and the 1:1 line of no compression, under the curve.
    const auto knee = kneeOf (curve);
    if (!knee.isEmpty())
    {
        // The knee's edges are overshoots, so they are shifted by the threshold into detector
        // levels. Only their x is used.
        const auto left = curvePoint (curve.thresholdDb + knee.getStart(), 0.0f).x;
        const auto right = curvePoint (curve.thresholdDb + knee.getEnd(), 0.0f).x;
        g.setColour (Colours::threshold.withAlpha (0.12f));
        g.fillRect (left, area.getY(), right - left, area.getHeight());
    }

    const auto low = curvePoint (PlotLayout::curveLowDb, PlotLayout::curveLowDb);
    const auto high = curvePoint (PlotLayout::curveHighDb, PlotLayout::curveHighDb);
    const float dashes[] = {5.0f, 4.0f};
    g.setColour (Colours::unity);
    // The 1:1 line runs corner to corner, because both axes span the same decibel range.
    g.drawDashedLine ({low, high}, dashes, 2, 1.0f);

    const auto thresholdX = curvePoint (curve.thresholdDb, 0.0f).x;
    g.setColour (Colours::threshold);
    g.drawDashedLine ({thresholdX, area.getY(), thresholdX, area.getBottom()}, dashes, 2, 1.5f);

    // The curve is sampled every 0.1 dB of input, 780 segments from -72 to 6 dB. The half-step
    // allowance keeps the last sample at 6 despite float accumulation.
    constexpr float stepDb = 0.1f;
    juce::Path path;
    path.startNewSubPath (curvePoint (PlotLayout::curveLowDb,
                                      RenderPlot::gainComputerOutputDb (curve, PlotLayout::curveLowDb)));
    for (auto in = PlotLayout::curveLowDb + stepDb; in <= PlotLayout::curveHighDb + stepDb / 2.0f;
         in += stepDb)
        path.lineTo (curvePoint (in, RenderPlot::gainComputerOutputDb (curve, in)));
    g.setColour (Colours::curve);
    g.strokePath (path, juce::PathStrokeType (kCurveThickness));
    drawFrame (g, area);
}

// What the curve panel's lines are, under its axis.
void drawCurveLegend (juce::Graphics& g, const RenderPlot::CurveSettings& curve)
{
    const auto& area = PlotLayout::curveArea;
    const auto knee = kneeOf (curve);
    // The lines start below the axis title, two label heights plus 14 pixels under the area, and
    // each next line sits 17 pixels lower.
    auto line = juce::Rectangle<float> (area.getX() - 60.0f, area.getBottom() + 2.0f * kLabelHeight + 14.0f,
                                        area.getWidth() + 60.0f, kLabelHeight);
    const auto next = [&line] { line.translate (0.0f, kLabelHeight + 3.0f); };

    drawText (g, "green: the curve, ratio " + juce::String (curve.ratio, 2) + ":1", line,
              juce::Justification::centredLeft, kLabelHeight, Colours::curve, true);
    next();
    drawText (g, "orange dashes: threshold " + juce::String (curve.thresholdDb, 1) + " dB", line,
              juce::Justification::centredLeft, kLabelHeight, Colours::threshold, true);
    next();
    if (!knee.isEmpty())
    {
        drawText (g,
                  "shaded: the soft knee, " + juce::String (juce::roundToInt (knee.getLength())) + " dB wide",
                  line, juce::Justification::centredLeft, kLabelHeight, Colours::quietText);
        next();
    }
    drawText (g, "grey dashes: 1:1, no compression", line, juce::Justification::centredLeft, kLabelHeight,
              Colours::quietText);
}

// The loudness figures as the summary gives them, in and out side by side.
void drawLoudnessTable (juce::Graphics& g, const RenderPlot::Details& details)
{
    const auto& curve = PlotLayout::curveArea;
    const auto left = curve.getX() - 60.0f;
    auto top = curve.getBottom() + kLoudnessTableTop;
    drawText (g, "Loudness (EBU R128)", {left, top, curve.getWidth() + 60.0f, kPanelTitleHeight},
              juce::Justification::centredLeft, kPanelTitleHeight, Colours::text, true);

    constexpr float labelWidth = 110.0f;
    constexpr float valueWidth = 70.0f;
    // Column 0 holds the input figures, 1 the output figures and 2 the unit. Each column is 70
    // pixels wide, after a 110-pixel label column.
    const auto cell = [&] (int column, float y)
    {
        return juce::Rectangle<float> (left + labelWidth + valueWidth * static_cast<float> (column), y,
                                       valueWidth, kLabelHeight);
    };
    const auto rowHeight = kLabelHeight + 6.0f;

    top += kPanelTitleHeight + 8.0f;
    drawText (g, "input", cell (0, top), juce::Justification::centredRight, kLabelHeight, Colours::inputRms,
              true);
    drawText (g, "output", cell (1, top), juce::Justification::centredRight, kLabelHeight, Colours::outputRms,
              true);

    // Any non-finite figure prints as "-inf". Finite figures get one decimal.
    const auto number = [] (double value)
    { return std::isfinite (value) ? juce::String (value, 1) : juce::String ("-inf"); };
    const std::tuple<const char*, double, double, const char*> rows[] = {
        {"Integrated", details.inputLoudness.integratedLufs, details.outputLoudness.integratedLufs, "LUFS"},
        {"Range", details.inputLoudness.rangeLu, details.outputLoudness.rangeLu, "LU"},
        {"True peak", details.inputLoudness.truePeakDbtp, details.outputLoudness.truePeakDbtp, "dBTP"}};
    for (const auto& [label, in, out, unit] : rows)
    {
        // Each row advances 20 pixels (label height plus 6) before it is drawn, so the first row
        // sits one row below the headings.
        top += rowHeight;
        drawText (g, label, {left, top, labelWidth, kLabelHeight}, juce::Justification::centredLeft,
                  kLabelHeight, Colours::text);
        drawText (g, number (in), cell (0, top), juce::Justification::centredRight, kLabelHeight,
                  Colours::text);
        drawText (g, number (out), cell (1, top), juce::Justification::centredRight, kLabelHeight,
                  Colours::text);
        drawText (g, unit, cell (2, top).translated (8.0f, 0.0f), juce::Justification::centredLeft,
                  kLabelHeight, Colours::quietText);
    }
}

void drawExplanation (juce::Graphics& g, bool keyed)
{
    const auto& curve = PlotLayout::curveArea;
    const auto top = curve.getBottom() + kExplanationTop;
    // The box runs from 255 pixels under the curve down to 35 pixels below the gain-reduction
    // panel's bottom.
    const auto area = juce::Rectangle<float> (curve.getX() - 60.0f, top, curve.getWidth() + 60.0f,
                                              PlotLayout::gainReductionArea.getBottom() + 35.0f - top);
    const juce::String text =
        "How to read this picture\n\n"
        "Left, top: the level over time, before (blue) and after (orange, red) the compressor. Peak is the "
        "loudest sample, RMS the average; 0 dBFS is full scale." +
        juce::String (keyed ? " Teal is the key, which the detector heard instead of the input." : "") +
        "\n\n"
        "Left, middle: the loudness of the last 3 s as a listener hears it, before and after; the dashes "
        "are each file's integrated loudness, the figure loudness targets name.\n\n"
        "Left, bottom: by how much the compressor turned the level down; 0 dB means not at all.\n\n"
        "Right: what the compressor does to a steady level. Below the threshold the output follows the "
        "input (1:1); above it, every 'ratio' dB more in gives 1 dB more out. The tube stage, mix and "
        "makeup come after this curve.";
    g.setColour (Colours::quietText);
    g.setFont (font (kLabelHeight));
    // The text is wrapped into the box over at most 30 lines, with a minimum horizontal scale of
    // 1.0, so it is never squashed.
    g.drawFittedText (text, area.toNearestInt(), juce::Justification::topLeft, 30, 1.0f);
}
} // namespace

// Reads the current plain values of the parameters with IDs "threshold" and "ratio" and ignores
// all others. A missing one leaves that field as CurveSettings starts it.
RenderPlot::CurveSettings RenderPlot::readCurveSettings (juce::AudioProcessor& processor)
{
    CurveSettings curve;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            // convertFrom0to1 undoes the host's normalisation and gives the value in the
            // parameter's own range.
            const auto value = ranged->convertFrom0to1 (ranged->getValue());
            if (ranged->getParameterID() == "threshold")
                curve.thresholdDb = value;
            else if (ranged->getParameterID() == "ratio")
                curve.ratio = value;
        }
    return curve;
}

// Lists every ranged parameter in the processor's order as its lower-cased name, a space and the
// host's text with its unit. Names are cut to 64 characters.
juce::String RenderPlot::describeSettings (juce::AudioProcessor& processor)
{
    juce::StringArray values;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values.add (ranged->getName (64).toLowerCase() + " " +
                        ParameterUnits::withUnit (ranged->getParameterID(), ranged->getCurrentValueAsText()));
    return values.joinIntoString (", ");
}

// The output is the detector level less RubyModel's reduction for the overshoot above threshold.
// Example: with a -18 dB threshold and ratio 4, and the full ratio reached, -6 dB in is 12 dB
// over, a 9 dB reduction, -15 dB out.
float RenderPlot::gainComputerOutputDb (const CurveSettings& curve, float detectorLevelDb)
{
    return detectorLevelDb -
           RubyModel::gainReductionForOvershoot (detectorLevelDb - curve.thresholdDb, curve.ratio);
}

// Rounds the deepest reduction up to a multiple of 6 dB, never going below 6. A deepest reduction
// of 7.3 dB gives 12 dB, and none at all gives 6.
float RenderPlot::gainReductionRangeDb (const RenderHistory& history)
{
    auto deepest = 0.0f;
    for (const auto& block : history.getBlocks())
        deepest = juce::jmax (deepest, block.gainReductionDb);
    const auto step = PlotLayout::minimumGainReductionRangeDb;
    return juce::jmax (step, std::ceil (deepest / step) * step);
}

juce::Image RenderPlot::draw (const Details& details, const RenderHistory& history)
{
    // Batch workers draw their pictures one at a time: JUCE's font cache and FreeType are shared.
    static std::mutex drawing;
    const std::lock_guard<std::mutex> guard (drawing);

    // An RGB image without alpha, cleared on creation and then filled with the background colour.
    juce::Image image (juce::Image::RGB, PlotLayout::width, PlotLayout::height, true);
    juce::Graphics g (image);
    g.fillAll (Colours::background);

    // The titles are laid out inside the picture, less 20 pixels at each side and 12 at the top
    // and bottom.
    const auto full = juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (PlotLayout::width),
                                              static_cast<float> (PlotLayout::height))
                          .reduced (kMargin, 12.0f);
    // The key's name joins the title only when a key file name is given.
    const auto keyedBy = details.keyFileName.isEmpty() ? juce::String() : " keyed by " + details.keyFileName;
    drawText (g, details.fileName + keyedBy + "  -  VEK Obelon Tube Compressor, mode " + details.mode,
              full.withHeight (kTitleHeight), juce::Justification::centredLeft, kTitleHeight * 0.8f,
              Colours::text, true);
    drawText (g, details.settings, full.withTrimmedTop (kTitleHeight).withHeight (kSubtitleHeight),
              juce::Justification::centredLeft, kSubtitleHeight * 0.85f, Colours::quietText);

    // The total time comes from the summed block lengths, so it matches what was processed. A
    // non-positive sample rate gives 0 s rather than a division by it.
    juce::int64 samples = 0;
    for (const auto& block : history.getBlocks())
        samples += block.numSamples;
    const auto totalSeconds =
        details.sampleRate > 0.0 ? static_cast<double> (samples) / details.sampleRate : 0.0;

    // Each panel reduces the blocks against its own width. Both areas are 690 pixels wide, so
    // their columns coincide.
    const auto levelColumns = reduceToColumns (history, PlotLayout::levelsArea);
    const auto reductionColumns = reduceToColumns (history, PlotLayout::gainReductionArea);
    drawLevels (g, levelColumns, totalSeconds, history.hasKey());
    drawLoudness (g, history, details, totalSeconds);
    // The axis range comes from the raw blocks' deepest reduction, which equals the deepest of the
    // column maxima.
    drawGainReduction (g, reductionColumns, totalSeconds, gainReductionRangeDb (history), details.blockSize);
    drawCurve (g, details.curve);
    drawCurveLegend (g, details.curve);
    drawExplanation (g, history.hasKey());
    drawLoudnessTable (g, details);
    return image;
}

// Throws ToolError (file) when the stream does not open, the PNG encoding fails, or writing fails.
void RenderPlot::write (const juce::File& file, const Details& details, const RenderHistory& history)
{
    const auto image = draw (details, history);
    juce::FileOutputStream stream (file);
    // Encoding is skipped when the file did not open. The stream is flushed either way, so write
    // errors show up in its status.
    const auto encoded = stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
    stream.flush();
    if (!encoded || stream.getStatus().failed())
        throw ToolError::file ("cannot write the picture '" + file.getFullPathName() +
                               "': " + stream.getStatus().getErrorMessage());
}
