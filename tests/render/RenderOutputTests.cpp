// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleReport.h"
#include "OversamplingModes.h"
#include "ProcessorTestHelpers.h"
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

namespace
{
// One case of the render test: the input's file kind, channel count and rate; the oversampling
// mode as the --mode text and as the processor's value; whether --float is passed; the output
// name; and what the read-back file and the summary must report.
struct RenderCase
{
    const char* name;
    AudioFileKind inputKind;
    int channels;
    double sampleRate;
    // Passed to --mode; it must name the same mode as `mode`, which the in-process reference sets
    // directly.
    const char* modeName;
    int mode;
    bool floatOutput;
    const char* outputName;
    const char* formatName; // as JUCE's reader names it
    const char* described;  // in the summary
};

// gtest prints parameters with this, so a failing case shows its name rather than a dump of the
// struct's bytes.
void PrintTo (const RenderCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderOutput : public ::testing::TestWithParam<RenderCase>
{
};

// The rendered file holds what the processor makes of the same input with the same settings,
// sample for sample, at the input's rate and length, in the format the output's name asks for.
TEST_P (RenderOutput, EqualsTheProcessorsOutput)
{
    const auto& c = GetParam();
    ScratchFolder scratch;
    // 0.6 s of audio: 28800 samples at 48 kHz, 26460 at 44.1 kHz, 57600 at 96 kHz. That spans
    // several of makeProgramme's 50 ms loud and quiet stretches.
    const auto numSamples = static_cast<int> (c.sampleRate * 0.6);
    // The input is named "in" with no extension, so the tool must recognise its format by content.
    writeAudioFile (scratch.file ("in"), makeProgramme (c.channels, numSamples, c.sampleRate), c.sampleRate,
                    c.inputKind);
    // The input as the tool sees it, after the file format's own rounding.
    const auto input = readAudioFile (scratch.file ("in"));

    // These flags and the setParameter calls below must describe the same settings; "--mix 90%" is
    // the 0.9 given to "mix".
    juce::StringArray arguments{"in",  "-o",       c.outputName, "--mode",   c.modeName, "--threshold",
                                "-30", "--ratio",  "6",          "--attack", "2",        "--release",
                                "80",  "--makeup", "-6",         "--mix",    "90%"};
    if (c.floatOutput)
        arguments.add ("--float");
    const auto run = runTool (arguments, scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;

    // The reference is the same input through a fresh processor in the tool's block size, with the
    // latency taken off. The tool's file is then compared with it sample by sample.
    const auto expected = renderInProcess (input.samples, c.sampleRate,
                                           [&c] (NorrowAudioProcessor& processor)
                                           {
                                               // The mode is set inside configure, which
                                               // renderInProcess calls before prepareToPlay, so the
                                               // mode's latency is the one that gets reported and
                                               // removed.
                                               processor.currentOsMode = c.mode;
                                               testing_helpers::setParameter (processor, "threshold", -30.0f);
                                               testing_helpers::setParameter (processor, "ratio", 6.0f);
                                               testing_helpers::setParameter (processor, "attack", 2.0f);
                                               testing_helpers::setParameter (processor, "release", 80.0f);
                                               testing_helpers::setParameter (processor, "makeup", -6.0f);
                                               testing_helpers::setParameter (processor, "mix", 0.9f);
                                           });

    const auto output = readAudioFile (scratch.file (c.outputName));
    EXPECT_EQ (output.formatName, c.formatName);
    // The summary line puts "Wrote" in a fixed-width label column, then the full output path, then
    // the format description in parentheses.
    EXPECT_TRUE (run.output.contains ("Wrote           " + scratch.file (c.outputName).getFullPathName() +
                                      " (" + c.described + ")"))
        << run.output;
    // The output keeps the input's sample rate whatever the oversampling mode.
    EXPECT_EQ (output.sampleRate, c.sampleRate);
    EXPECT_EQ (output.isFloat, c.floatOutput);
    // Integer output is 24-bit even for the 16-bit inputs; --float gives 32-bit float.
    EXPECT_EQ (output.bitsPerSample, c.floatOutput ? 32u : 24u);
    ASSERT_EQ (output.samples.getNumChannels(), c.channels);
    ASSERT_EQ (output.samples.getNumSamples(), numSamples);
    // Two renders differ by the processors' own noise. Integer output may also differ by one
    // 24-bit step (about 1.19e-7) of rounding, so the allowance grows by that step.
    EXPECT_LT (testing_helpers::maxAbsDifference (output.samples, expected),
               kRenderNoiseFloor + (c.floatOutput ? 0.0f : kInteger24Step));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, RenderOutput, ::testing::Values (
    RenderCase { "StereoFloatWavNormal", AudioFileKind::wavFloat, 2, 48000.0, "normal", OversamplingModes::normal, true, "out.wav", "WAV file", "32-bit float WAV" },
    RenderCase { "MonoAiffHd", AudioFileKind::aiff24, 1, 44100.0, "hd", OversamplingModes::hd, true, "out.wav", "WAV file", "32-bit float WAV" },
    RenderCase { "StereoFlacHyper", AudioFileKind::flac24, 2, 96000.0, "hyper", OversamplingModes::hyper, false, "out.wav", "WAV file", "24-bit WAV" },
    RenderCase { "MonoWav16Normal", AudioFileKind::wav16, 1, 48000.0, "normal", OversamplingModes::normal, false, "out.wav", "WAV file", "24-bit WAV" },
    RenderCase { "MonoWav16ToFlac", AudioFileKind::wav16, 1, 44100.0, "hd", OversamplingModes::hd, false, "take.FLAC", "FLAC file", "24-bit FLAC" },
    RenderCase { "StereoAiffToAiff", AudioFileKind::aiff24, 2, 48000.0, "normal", OversamplingModes::normal, false, "out.aif", "AIFF file", "24-bit AIFF" },
    RenderCase { "StereoFloatWavToBwf", AudioFileKind::wavFloat, 2, 48000.0, "normal", OversamplingModes::normal, true, "out.bwf", "WAV file", "32-bit float WAV" },
    RenderCase { "StereoWavToNoExtension", AudioFileKind::wav16, 2, 48000.0, "normal", OversamplingModes::normal, false, "out", "WAV file", "24-bit WAV" }));
// clang-format on
} // namespace

namespace
{
// A case for the clipping note: the output name, whether --float is passed, and text that standard
// error must contain.
struct ClippingCase
{
    const char* output;
    bool floatOutput;
    const char* note; // empty: none
};

void PrintTo (const ClippingCase& c, std::ostream* os)
{
    *os << c.output << (c.floatOutput ? " --float" : "");
}

class ClippingNote : public ::testing::TestWithParam<ClippingCase>
{
};

// A render that goes above 0 dBFS says so where the file format clips it, and how to keep it.
TEST_P (ClippingNote, NamesTheFormatThatClips)
{
    const auto& c = GetParam();
    ScratchFolder scratch;
    constexpr double rate = 48000.0;
    // A 0.1 s mono 1 kHz sine at 0.9. The test expects 12 dB of makeup to push it above 0 dBFS.
    writeAudioFile (scratch.file ("hot.wav"), testing_helpers::makeSine (1, 4800, 1000.0, rate, 0.9f), rate,
                    AudioFileKind::wav16);

    juce::StringArray arguments{"hot.wav", "-o", c.output, "--makeup", "12"};
    if (c.floatOutput)
        arguments.add ("--float");
    const auto run = runTool (arguments, scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;
    // Integer outputs must mention clipping on standard error. The float output must not, as float
    // samples above 1.0 are kept.
    EXPECT_EQ (run.errors.contains ("clipped"), juce::String (c.note).isNotEmpty()) << run.errors;
    EXPECT_TRUE (run.errors.contains (c.note)) << run.errors;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, ClippingNote, ::testing::Values (
    ClippingCase { "out.wav", false, "the output goes above 0 dBFS and is clipped in the 24-bit WAV file (" },
    ClippingCase { "out.flac", false, "clipped in the 24-bit FLAC file (" },
    ClippingCase { "out.wav", true, "" }));
// clang-format on

// The text after `label` in the summary, up to the end of its line.
juce::String summaryField (const juce::String& summary, const juce::String& label)
{
    // If the label is missing, fromFirstOccurrenceOf returns an empty string, so the field is
    // empty and the checks on it fail. They cannot match text on another line.
    return summary.fromFirstOccurrenceOf (label, false, false).upToFirstOccurrenceOf ("\n", false, false);
}

// Where a 24-bit file clips the output, the summary describes the file: its peak, the true peak of
// its samples, and how many were clipped; the float render of the same settings keeps them whole.
TEST (RenderTool, FiguresOfAClippedOutputAreThoseOfTheFile)
{
    ScratchFolder scratch;
    constexpr double rate = 48000.0;
    // One second of a stereo 997 Hz sine at 0.9. It is rendered twice with 6 dB of makeup: once to
    // a 24-bit file and once to a float file.
    writeAudioFile (scratch.file ("hot.wav"), testing_helpers::makeSine (2, 48000, 997.0, rate, 0.9f), rate,
                    AudioFileKind::wav16);

    const auto clipped = runTool ({"hot.wav", "-o", "out.wav", "--makeup", "6"}, scratch.getFolder());
    ASSERT_EQ (clipped.exitCode, ExitCodes::success) << clipped.errors;
    const auto whole =
        runTool ({"hot.wav", "-o", "float.wav", "--makeup", "6", "--float"}, scratch.getFolder());
    ASSERT_EQ (whole.exitCode, ExitCodes::success) << whole.errors;

    const auto floatSamples = readAudioFile (scratch.file ("float.wav")).samples;
    const auto fileSamples = readAudioFile (scratch.file ("out.wav")).samples;
    // Counts the float render's samples beyond full scale, over both channels. These are the
    // samples the 24-bit file has to clip, and the summary and the warning must both report this
    // exact count.
    int overFullScale = 0;
    for (int channel = 0; channel < floatSamples.getNumChannels(); ++channel)
        for (int i = 0; i < floatSamples.getNumSamples(); ++i)
            overFullScale += std::abs (floatSamples.getSample (channel, i)) > 1.0f ? 1 : 0;
    // These guards make sure the signal really clips: over 1000 samples beyond full scale and a
    // float peak above 1.2 (about +1.6 dBFS). Without them the checks below could pass on a render
    // that never clipped.
    ASSERT_GT (overFullScale, 1000);
    ASSERT_GT (floatSamples.getMagnitude (0, floatSamples.getNumSamples()), 1.2f);

    const auto output = summaryField (clipped.output, "Output");
    // The reported peak must be that of the samples read back from the 24-bit file, not the float
    // render's.
    EXPECT_TRUE (output.contains (
        "peak " + decibelsFullScale (fileSamples.getMagnitude (0, fileSamples.getNumSamples())) + ","))
        << output;
    EXPECT_TRUE (output.contains (", " + juce::String (overFullScale) + " samples clipped")) << output;
    EXPECT_TRUE (clipped.errors.contains ("(" + juce::String (overFullScale) + " samples;"))
        << clipped.errors;
    EXPECT_FALSE (summaryField (whole.output, "Output").contains ("clipped")) << whole.output;

    // Full-scale samples cannot hide a true peak as far above 0 dBTP as the unclipped signal's.
    const auto truePeakOf = [] (const ToolRun& run)
    {
        // Reads the number after "true peak " on the "Loudness out" line; getDoubleValue takes the
        // leading number and ignores the unit after it.
        return summaryField (run.output, "Loudness out")
            .fromFirstOccurrenceOf ("true peak ", false, false)
            .getDoubleValue();
    };
    // The clipped file's true peak must be more than 1 dB below the unclipped render's.
    EXPECT_LT (truePeakOf (clipped), truePeakOf (whole) - 1.0) << clipped.output << whole.output;
}
} // namespace
