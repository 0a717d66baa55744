// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessMeter.h"
#include "PlotColours.h"
#include "PlotLayout.h"
#include "ProcessorTestHelpers.h"
#include "RenderPlot.h"
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr double kRate = 48000.0;
// How far from a point a trace drawn through it may land: its thickness and the rounding.
constexpr int kSearchRadius = 2;
constexpr float kHueTolerance = 0.04f;
constexpr float kMinimumSaturation = 0.3f;

// A pixel drawn in `colour` or blended from it with the white background, not the grey grid.
bool looksLike (juce::Colour pixel, juce::Colour colour)
{
    return pixel.getSaturation() >= kMinimumSaturation &&
           std::abs (pixel.getHue() - colour.getHue()) < kHueTolerance;
}

bool drawnNear (const juce::Image& image, juce::Point<float> point, juce::Colour colour)
{
    const auto centre = point.roundToInt();
    for (int dy = -kSearchRadius; dy <= kSearchRadius; ++dy)
        for (int dx = -kSearchRadius; dx <= kSearchRadius; ++dx)
            if (looksLike (image.getPixelAt (centre.x + dx, centre.y + dy), colour))
                return true;
    return false;
}

struct CurveCase
{
    float thresholdDb;
    float ratio;
};

void PrintTo (const CurveCase& c, std::ostream* os)
{
    *os << "threshold " << c.thresholdDb << " dB, ratio " << c.ratio;
}

class StaticCurve : public ::testing::TestWithParam<CurveCase>
{
};

// Well below the knee the output follows the input; far above it, it rises 1 dB per `ratio` dB.
// The picture draws the curve through both points, and not along the 1:1 line above the knee.
TEST_P (StaticCurve, PassesThroughTheExpectedPoints)
{
    const auto& c = GetParam();
    const RenderPlot::CurveSettings curve{c.thresholdDb, c.ratio};
    constexpr float below = 20.0f;
    constexpr float above = 18.0f;

    const auto quietIn = c.thresholdDb - below;
    const auto loudIn = c.thresholdDb + above;
    const auto loudOut = c.thresholdDb + above / c.ratio;
    EXPECT_FLOAT_EQ (RenderPlot::gainComputerOutputDb (curve, quietIn), quietIn);
    EXPECT_NEAR (RenderPlot::gainComputerOutputDb (curve, loudIn), loudOut, 1.0e-4f);

    RenderPlot::Details details;
    details.fileName = "curve.wav";
    details.curve = curve;
    details.sampleRate = kRate;
    details.blockSize = 512;
    const auto image = RenderPlot::draw (details, {});

    EXPECT_TRUE (drawnNear (image, PlotLayout::curvePoint (quietIn, quietIn), PlotColours::curve));
    EXPECT_TRUE (drawnNear (image, PlotLayout::curvePoint (loudIn, loudOut), PlotColours::curve));
    EXPECT_FALSE (drawnNear (image, PlotLayout::curvePoint (loudIn, loudIn), PlotColours::curve));
}

INSTANTIATE_TEST_SUITE_P (RenderTool, StaticCurve,
                          ::testing::Values (CurveCase{-18.0f, 4.0f}, CurveCase{-40.0f, 10.0f}));

// The tool's picture: a PNG of the promised size. For a signal that stays below the threshold
// the gain-reduction trace lies on its 0 dB line from start to end, and nowhere else.
TEST (RenderPlotFile, IsAPngWithAFlatGainReductionTraceBelowTheThreshold)
{
    ScratchFolder scratch;
    const auto quietSine = testing_helpers::makeSine (2, static_cast<int> (kRate * 2), 440.0, kRate, 0.01f);
    writeAudioFile (scratch.file ("quiet.wav"), quietSine, kRate, AudioFileKind::wav16);

    const auto run =
        runTool ({"quiet.wav", "--threshold", "-12", "--plot", "quiet.png"}, scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;
    EXPECT_TRUE (
        run.output.contains ("\nPicture         " + scratch.file ("quiet.png").getFullPathName() + "\n"))
        << run.output;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (scratch.file ("quiet.png").loadFileAsData (bytes));
    const juce::uint8 signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_GE (bytes.getSize(), sizeof (signature));
    EXPECT_EQ (std::memcmp (bytes.getData(), signature, sizeof (signature)), 0);

    const auto image = juce::ImageFileFormat::loadFrom (scratch.file ("quiet.png"));
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), PlotLayout::width);
    EXPECT_EQ (image.getHeight(), PlotLayout::height);

    const auto& area = PlotLayout::gainReductionArea;
    const auto zeroRow =
        juce::roundToInt (PlotLayout::gainReductionToY (0.0f, PlotLayout::minimumGainReductionRangeDb));
    int columnsOnZero = 0;
    for (auto x = juce::roundToInt (area.getX()) + kSearchRadius;
         x < juce::roundToInt (area.getRight()) - kSearchRadius; ++x)
    {
        auto onZero = false;
        for (auto y = juce::roundToInt (area.getY()); y < juce::roundToInt (area.getBottom()); ++y)
        {
            if (!looksLike (image.getPixelAt (x, y), PlotColours::gainReduction))
                continue;
            EXPECT_LE (std::abs (y - zeroRow), kSearchRadius)
                << "gain reduction drawn at x " << x << ", y " << y;
            onZero = true;
        }
        columnsOnZero += onZero ? 1 : 0;
    }
    EXPECT_GT (columnsOnZero, static_cast<int> (area.getWidth() * 0.9f));
}
} // namespace

namespace
{
// Every pixel of a trace's colour in the loudness panel between two times, by its row.
std::vector<int> rowsDrawnIn (const juce::Image& image, juce::Colour colour, double fromSeconds,
                              double toSeconds, double totalSeconds)
{
    const auto& area = PlotLayout::loudnessArea;
    std::vector<int> rows;
    for (auto x = juce::roundToInt (PlotLayout::timeToX (area, fromSeconds, totalSeconds));
         x <= juce::roundToInt (PlotLayout::timeToX (area, toSeconds, totalSeconds)); ++x)
        for (auto y = juce::roundToInt (area.getY()) + 1; y < juce::roundToInt (area.getBottom()); ++y)
            if (looksLike (image.getPixelAt (x, y), colour))
                rows.push_back (y);
    return rows;
}

// A steady sine, once the 3 s window is full: the input's short-term loudness is drawn at its
// BS.1770 loudness (a stereo 1 kHz sine at -23 dBFS reads -23 LUFS), the output's at the output
// file's, and nowhere else in that stretch.
TEST (RenderPlotFile, DrawsTheShortTermLoudnessInAndOut)
{
    constexpr double seconds = 6.0;
    constexpr float inputLufs = -23.0f;
    ScratchFolder scratch;
    const auto sine = testing_helpers::makeSine (2, static_cast<int> (kRate * seconds), 1000.0, kRate,
                                                 juce::Decibels::decibelsToGain (inputLufs));
    writeAudioFile (scratch.file ("sine.wav"), sine, kRate, AudioFileKind::wavFloat);

    const auto run = runTool (
        {"sine.wav", "-o", "out.wav", "--float", "--threshold", "0", "--makeup", "-15", "--plot", "sine.png"},
        scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;
    const auto output = readAudioFile (scratch.file ("out.wav"));
    LoudnessMeter meter (2, kRate, false);
    meter.add (output.samples, 0, output.samples.getNumSamples());
    const auto outputLufs = static_cast<float> (meter.getLoudness().integratedLufs);
    ASSERT_LT (outputLufs, inputLufs - 6.0f) << "the traces must lie apart to be told apart";

    const auto image = juce::ImageFileFormat::loadFrom (scratch.file ("sine.png"));
    ASSERT_TRUE (image.isValid());
    for (const auto& [colour, lufs] :
         {std::pair (PlotColours::inputRms, inputLufs), std::pair (PlotColours::outputRms, outputLufs)})
    {
        const auto rows = rowsDrawnIn (image, colour, 3.5, 5.5, seconds);
        EXPECT_GT (rows.size(), 100u) << "no trace at " << lufs << " LUFS";
        const auto expectedRow = juce::roundToInt (PlotLayout::loudnessToY (lufs));
        for (const auto row : rows)
            EXPECT_LE (std::abs (row - expectedRow), kSearchRadius)
                << "drawn at row " << row << ", not at " << lufs << " LUFS";
    }
}
} // namespace
