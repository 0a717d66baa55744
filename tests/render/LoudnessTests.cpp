// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleReport.h"
#include "LoudnessMeter.h"
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlockSize = 512; // as the renderer feeds it
constexpr double kSineHz = 1000.0;

// A stretch of the EBU test signals: a stereo 1 kHz sine at a peak level, for some seconds.
struct Segment
{
    double levelDbfs;
    double seconds;
};

// The segments one after another with a continuous phase, fed through a meter in blocks.
Loudness measure (const std::vector<Segment>& segments, double sampleRate = kRate, double frequency = kSineHz,
                  double phase = 0.0)
{
    LoudnessMeter meter (2, sampleRate, false);
    juce::AudioBuffer<float> block (2, kBlockSize);
    juce::int64 n = 0;
    for (const auto& segment : segments)
    {
        const auto amplitude = std::pow (10.0, segment.levelDbfs / 20.0);
        auto remaining = static_cast<juce::int64> (std::llround (segment.seconds * sampleRate));
        while (remaining > 0)
        {
            const auto length = static_cast<int> (std::min<juce::int64> (remaining, kBlockSize));
            for (int i = 0; i < length; ++i, ++n)
            {
                const auto value =
                    static_cast<float> (amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency *
                                                                  static_cast<double> (n) / sampleRate +
                                                              phase));
                block.setSample (0, i, value);
                block.setSample (1, i, value);
            }
            meter.add (block, 0, length);
            remaining -= length;
        }
    }
    return meter.getLoudness();
}

struct EbuCase
{
    const char* name;
    std::vector<Segment> segments;
    double integratedLufs; // NaN: not what the signal tests
    double rangeLu;        // NaN: not what the signal tests
};

void PrintTo (const EbuCase& c, std::ostream* os)
{
    *os << c.name;
}

class EbuTestSignal : public ::testing::TestWithParam<EbuCase>
{
};

// EBU Tech 3341 (integrated loudness, within 0.1 LU) and Tech 3342 (loudness range, within 1 LU)
// test signals, synthesised here.
TEST_P (EbuTestSignal, ReadsWithinTheEbuTolerance)
{
    constexpr double integratedTolerance = 0.1;
    constexpr double rangeTolerance = 1.0;
    const auto& c = GetParam();
    const auto loudness = measure (c.segments);
    if (!std::isnan (c.integratedLufs))
    {
        EXPECT_NEAR (loudness.integratedLufs, c.integratedLufs, integratedTolerance);
    }
    if (!std::isnan (c.rangeLu))
    {
        EXPECT_NEAR (loudness.rangeLu, c.rangeLu, rangeTolerance);
    }
}

constexpr auto kNotTested = std::numeric_limits<double>::quiet_NaN();

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, EbuTestSignal, ::testing::Values (
    EbuCase { "Tech3341Case1", { { -23.0, 20.0 } }, -23.0, kNotTested },
    EbuCase { "Tech3341Case2", { { -33.0, 20.0 } }, -33.0, kNotTested },
    EbuCase { "Tech3341Case3RelativeGate", { { -36.0, 10.0 }, { -23.0, 60.0 }, { -36.0, 10.0 } }, -23.0, kNotTested },
    EbuCase { "Tech3341Case4AbsoluteGate", { { -72.0, 10.0 }, { -36.0, 10.0 }, { -23.0, 60.0 }, { -36.0, 10.0 }, { -72.0, 10.0 } }, -23.0, kNotTested },
    EbuCase { "Tech3342Case1", { { -20.0, 20.0 }, { -30.0, 20.0 } }, kNotTested, 10.0 },
    EbuCase { "Tech3342Case2", { { -20.0, 20.0 }, { -15.0, 20.0 } }, kNotTested, 5.0 },
    EbuCase { "Tech3342Case3", { { -40.0, 20.0 }, { -20.0, 20.0 } }, kNotTested, 20.0 },
    EbuCase { "Tech3342Case4", { { -50.0, 20.0 }, { -35.0, 20.0 }, { -20.0, 20.0 }, { -35.0, 20.0 }, { -50.0, 20.0 } }, kNotTested, 15.0 }));
// clang-format on

// A stereo signal, the same on both channels: its sample at frame n.
using Signal = std::function<double (juce::int64 frame)>;

Loudness measureSignal (const Signal& signal, juce::int64 length)
{
    LoudnessMeter meter (2, kRate, false);
    juce::AudioBuffer<float> block (2, kBlockSize);
    for (juce::int64 start = 0; start < length; start += kBlockSize)
    {
        const auto count = static_cast<int> (std::min<juce::int64> (length - start, kBlockSize));
        for (int i = 0; i < count; ++i)
        {
            const auto value = static_cast<float> (signal (start + i));
            block.setSample (0, i, value);
            block.setSample (1, i, value);
        }
        meter.add (block, 0, count);
    }
    return meter.getLoudness();
}

// EBU Tech 3342 stated again, in double precision and apart from the meter: BS.1770's K-weighting
// at 48 kHz (its two biquads), the mean square of every 3 s window that ends on a tenth of a
// second, the gates, and the 95th minus the 10th percentile.
double referenceLoudnessRange (const Signal& signal, juce::int64 length)
{
    struct Biquad
    {
        double b0, b1, b2, a1, a2;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double operator() (double x)
        {
            const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585};
    Biquad highPass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};

    const auto tenth = static_cast<juce::int64> (kRate / 10.0);
    std::vector<double> tenths; // the K-weighted sum of squares of each 100 ms, both channels
    double sum = 0.0;
    for (juce::int64 n = 0; n < length; ++n)
    {
        const auto weighted = highPass (shelf (signal (n)));
        sum += 2.0 * weighted * weighted;
        if ((n + 1) % tenth == 0)
        {
            tenths.push_back (sum);
            sum = 0.0;
        }
    }

    const auto lufs = [] (double meanSquare) { return -0.691 + 10.0 * std::log10 (meanSquare); };
    std::vector<double> shortTerm; // mean squares
    for (size_t end = 30; end <= tenths.size(); ++end)
        shortTerm.push_back (std::accumulate (tenths.begin() + static_cast<long> (end - 30),
                                              tenths.begin() + static_cast<long> (end), 0.0) /
                             static_cast<double> (30 * tenth));

    std::vector<double> aboveAbsolute;
    for (const auto meanSquare : shortTerm)
        if (meanSquare > 0.0 && lufs (meanSquare) > -70.0)
            aboveAbsolute.push_back (meanSquare);
    const auto relativeGate = lufs (std::accumulate (aboveAbsolute.begin(), aboveAbsolute.end(), 0.0) /
                                    static_cast<double> (aboveAbsolute.size())) -
                              20.0;
    std::vector<double> gated;
    for (const auto meanSquare : aboveAbsolute)
        if (lufs (meanSquare) > relativeGate)
            gated.push_back (lufs (meanSquare));
    std::sort (gated.begin(), gated.end());
    // Percentiles between ranks, interpolated.
    const auto percentile = [&gated] (double p)
    {
        const auto position = p * static_cast<double> (gated.size() - 1);
        const auto below = static_cast<size_t> (std::floor (position));
        const auto above = std::min (below + 1, gated.size() - 1);
        return gated[below] + (position - static_cast<double> (below)) * (gated[above] - gated[below]);
    };
    return percentile (0.95) - percentile (0.10);
}

Signal sineAtLevels (std::vector<Segment> segments)
{
    return [segments] (juce::int64 n)
    {
        auto t = static_cast<double> (n) / kRate;
        auto level = segments.back().levelDbfs;
        for (const auto& segment : segments)
        {
            if (t < segment.seconds)
            {
                level = segment.levelDbfs;
                break;
            }
            t -= segment.seconds;
        }
        return std::pow (10.0, level / 20.0) *
               std::sin (juce::MathConstants<double>::twoPi * kSineHz * static_cast<double> (n) / kRate);
    };
}

struct RangeCase
{
    const char* name;
    Signal signal;
    double seconds;
};

void PrintTo (const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoudnessRange : public ::testing::TestWithParam<RangeCase>
{
};

// The range from a short-term value every 100 ms agrees with the standard stated directly; one a
// second (libebur128's own) read the tremolos 2.1 and 1.9 LU low.
TEST_P (LoudnessRange, AgreesWithTech3342StatedDirectly)
{
    constexpr double tolerance = 0.3;
    const auto& c = GetParam();
    const auto length = static_cast<juce::int64> (c.seconds * kRate);
    EXPECT_NEAR (measureSignal (c.signal, length).rangeLu, referenceLoudnessRange (c.signal, length),
                 tolerance);
}

// A 1 kHz sine whose level swings between -30 and -10 dBFS and back every `period` seconds.
Signal tremolo (double periodSeconds)
{
    return [periodSeconds] (juce::int64 n)
    {
        const auto t = static_cast<double> (n) / kRate;
        const auto levelDb = -20.0 + 10.0 * std::sin (juce::MathConstants<double>::twoPi * t / periodSeconds);
        return std::pow (10.0, levelDb / 20.0) * std::sin (juce::MathConstants<double>::twoPi * kSineHz * t);
    };
}

// Bursts of 1 kHz, 150 to 650 ms long, at levels from -35 to -15 dBFS, with pauses: the shape of speech.
Signal bursts()
{
    return [] (juce::int64 n)
    {
        const auto t = static_cast<double> (n) / kRate;
        const auto index = static_cast<int> (t / 0.8);
        const auto within = t - 0.8 * index;
        const auto length = 0.15 + 0.05 * ((index * 7) % 11);
        const auto levelDb = -35.0 + 2.0 * ((index * 5) % 11);
        return within < length ? std::pow (10.0, levelDb / 20.0) *
                                     std::sin (juce::MathConstants<double>::twoPi * kSineHz * t)
                               : 0.0;
    };
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, LoudnessRange, ::testing::Values (
    RangeCase { "Tech3342Case1", sineAtLevels ({ { -20.0, 20.0 }, { -30.0, 20.0 } }), 40.0 },
    RangeCase { "Tech3342Case3", sineAtLevels ({ { -40.0, 20.0 }, { -20.0, 20.0 } }), 40.0 },
    RangeCase { "Tech3342Case4", sineAtLevels ({ { -50.0, 20.0 }, { -35.0, 20.0 }, { -20.0, 20.0 }, { -35.0, 20.0 }, { -50.0, 20.0 } }), 100.0 },
    RangeCase { "SlowTremolo", tremolo (4.0), 60.0 },
    RangeCase { "SlowerTremolo", tremolo (10.0), 60.0 },
    RangeCase { "Bursts", bursts(), 60.0 }));
// clang-format on

class InterSamplePeak : public ::testing::TestWithParam<double>
{
};

// A sine at a quarter of the sample rate, 45 degrees off the samples: every sample lies 3 dB below
// the wave's peak, which only an oversampled measure finds. EBU Tech 3341 allows true peak
// readings +0.2 / -0.4 dB off.
TEST_P (InterSamplePeak, ReadsTheWavesPeakAboveTheSamples)
{
    const auto sampleRate = GetParam();
    constexpr double peakDbfs = -6.0;
    const auto loudness =
        measure ({{peakDbfs, 1.0}}, sampleRate, sampleRate / 4.0, juce::MathConstants<double>::pi / 4.0);

    const auto samplePeakDbfs =
        peakDbfs + 20.0 * std::log10 (std::sin (juce::MathConstants<double>::pi / 4.0));
    EXPECT_GT (loudness.truePeakDbtp, samplePeakDbfs + 2.5);
    EXPECT_GE (loudness.truePeakDbtp, peakDbfs - 0.4);
    EXPECT_LE (loudness.truePeakDbtp, peakDbfs + 0.2);
}

INSTANTIATE_TEST_SUITE_P (RenderTool, InterSamplePeak, ::testing::Values (44100.0, 48000.0));

// Silence and a stream too short for a single gating block read as no loudness at all.
TEST (RenderTool, SilenceHasNoLoudness)
{
    for (const auto& segments : {std::vector<Segment>{{-200.0, 5.0}}, std::vector<Segment>{{-20.0, 0.3}}})
    {
        const auto loudness = measure (segments);
        EXPECT_TRUE (std::isinf (loudness.integratedLufs) && loudness.integratedLufs < 0.0);
        EXPECT_EQ (loudness.rangeLu, 0.0);
    }
}

// The short-term history for the picture: a point every 100 ms, each the loudness of the 3 s
// before it, so a steady sine reads its loudness from the 30th point on.
TEST (RenderTool, ShortTermHistoryHasAPointEveryTenthOfASecond)
{
    constexpr int seconds = 5;
    LoudnessMeter meter (2, kRate, true);
    juce::AudioBuffer<float> block (2, kBlockSize);
    const auto amplitude = std::pow (10.0, -23.0 / 20.0);
    for (juce::int64 n = 0; n < seconds * static_cast<juce::int64> (kRate);)
    {
        for (int i = 0; i < kBlockSize; ++i, ++n)
            for (int channel = 0; channel < 2; ++channel)
                block.setSample (
                    channel, i,
                    static_cast<float> (amplitude * std::sin (juce::MathConstants<double>::twoPi * kSineHz *
                                                              static_cast<double> (n) / kRate)));
        meter.add (block, 0, kBlockSize);
    }

    const auto& history = meter.getShortTermHistory();
    ASSERT_EQ (history.size(), static_cast<size_t> (seconds * 10));
    for (size_t point = 29; point < history.size(); ++point)
        EXPECT_NEAR (history[point], -23.0f, 0.1f) << "at point " << point;
    EXPECT_LT (history[9], -23.0f - 3.0f) << "a third of the window filled reads about 5 dB lower";
}
} // namespace

namespace
{
Loudness measureFile (const juce::File& file)
{
    const auto contents = readAudioFile (file);
    LoudnessMeter meter (contents.samples.getNumChannels(), contents.sampleRate, false);
    meter.add (contents.samples, 0, contents.samples.getNumSamples());
    return meter.getLoudness();
}

class LoudnessSummary : public ::testing::TestWithParam<int>
{
};

// The summary's loudness rows are the input file's and the output file's, as measured here from
// the files themselves; a float output holds exactly what the tool measured.
TEST_P (LoudnessSummary, GivesTheInputsAndTheOutputsLoudness)
{
    const auto channels = GetParam();
    ScratchFolder scratch;
    writeAudioFile (scratch.file ("in.wav"), makeProgramme (channels, static_cast<int> (6 * kRate), kRate),
                    kRate, AudioFileKind::wav16);

    const auto run = runTool ({"in.wav", "-o", "out.wav", "--float", "--threshold", "-30", "--ratio", "8"},
                              scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;

    for (const auto& [label, file] :
         {std::pair ("Loudness in     ", "in.wav"), std::pair ("Loudness out    ", "out.wav")})
    {
        const auto loudness = measureFile (scratch.file (file));
        ASSERT_TRUE (std::isfinite (loudness.integratedLufs)) << file;
        EXPECT_TRUE (run.output.contains (label + lufs (loudness.integratedLufs) + " integrated, range " +
                                          loudnessUnits (loudness.rangeLu) + ", true peak " +
                                          decibelsTruePeak (loudness.truePeakDbtp) + "\n"))
            << file << ":\n"
            << run.output;
    }
    // Far apart, so that rows swapped or measured on one stream would show.
    EXPECT_GT (std::abs (measureFile (scratch.file ("out.wav")).integratedLufs -
                         measureFile (scratch.file ("in.wav")).integratedLufs),
               1.0);
}

INSTANTIATE_TEST_SUITE_P (RenderTool, LoudnessSummary, ::testing::Values (1, 2));

// A batch gives each file's loudness on its line.
TEST (RenderTool, BatchLineGivesTheLoudnessInAndOut)
{
    ScratchFolder scratch;
    for (const auto* name : {"a.wav", "b.wav"})
        writeAudioFile (scratch.file (name), makeProgramme (2, static_cast<int> (4 * kRate), kRate), kRate,
                        AudioFileKind::wav16);

    const auto run = runTool ({"a.wav", "b.wav", "-o", "out", "--float"}, scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;
    for (const auto* name : {"a.wav", "b.wav"})
    {
        const auto brief = [] (const Loudness& loudness)
        {
            return lufs (loudness.integratedLufs) + " (LRA " + loudnessUnits (loudness.rangeLu) + ", " +
                   decibelsTruePeak (loudness.truePeakDbtp) + ")";
        };
        EXPECT_TRUE (
            run.output.contains ("; loudness in " + brief (measureFile (scratch.file (name))) + ", out " +
                                 brief (measureFile (scratch.file ("out").getChildFile (name))) + "\n"))
            << name << ":\n"
            << run.output;
    }
}

// --no-loudness leaves the meters out, for a renderer in a hurry: the same audio, no loudness rows.
TEST (RenderTool, NoLoudnessRendersTheSameWithoutTheLoudnessRows)
{
    ScratchFolder scratch;
    writeAudioFile (scratch.file ("in.wav"), makeProgramme (2, static_cast<int> (2 * kRate), kRate), kRate,
                    AudioFileKind::wav16);

    const auto measured = runTool ({"in.wav", "-o", "measured.wav", "--float"}, scratch.getFolder());
    const auto unmeasured =
        runTool ({"in.wav", "-o", "unmeasured.wav", "--float", "--no-loudness"}, scratch.getFolder());
    ASSERT_EQ (unmeasured.exitCode, ExitCodes::success) << unmeasured.errors;
    EXPECT_TRUE (measured.output.contains ("Loudness in")) << measured.output;
    EXPECT_FALSE (unmeasured.output.contains ("Loudness")) << unmeasured.output;
    EXPECT_EQ (readAudioFile (scratch.file ("unmeasured.wav")).samples.getNumSamples(),
               readAudioFile (scratch.file ("measured.wav")).samples.getNumSamples());
    EXPECT_EQ (scratch.file ("unmeasured.wav").loadFileAsString(),
               scratch.file ("measured.wav").loadFileAsString());
}
} // namespace
