#include "OversamplingModes.h"
#include "ProcessorTestHelpers.h"
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"

#include <gtest/gtest.h>

namespace
{
struct RenderCase
{
    const char* name;
    AudioFileKind inputKind;
    int channels;
    double sampleRate;
    const char* modeName;
    int mode;
    bool floatOutput;
};

void PrintTo (const RenderCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderOutput : public ::testing::TestWithParam<RenderCase>
{
};

// The rendered file holds what the processor makes of the same input with the same settings,
// sample for sample, at the input's rate and length, in the format asked for.
TEST_P (RenderOutput, EqualsTheProcessorsOutput)
{
    const auto& c = GetParam();
    ScratchFolder scratch;
    const auto numSamples = static_cast<int> (c.sampleRate * 0.6);
    writeAudioFile (scratch.file ("in"), makeProgramme (c.channels, numSamples, c.sampleRate), c.sampleRate,
                    c.inputKind);
    // The input as the tool sees it, after the file format's own rounding.
    const auto input = readAudioFile (scratch.file ("in"));

    juce::StringArray arguments{"in",  "-o",       "out.wav", "--mode",   c.modeName, "--threshold",
                                "-30", "--ratio",  "6",       "--attack", "2",        "--release",
                                "80",  "--makeup", "-6",      "--mix",    "90%"};
    if (c.floatOutput)
        arguments.add ("--float");
    const auto run = runTool (arguments, scratch.getFolder());
    ASSERT_EQ (run.exitCode, 0) << run.errors;

    const auto expected = renderInProcess (input.samples, c.sampleRate,
                                           [&c] (NorrowAudioProcessor& processor)
                                           {
                                               processor.currentOsMode = c.mode;
                                               testing_helpers::setParameter (processor, "threshold", -30.0f);
                                               testing_helpers::setParameter (processor, "ratio", 6.0f);
                                               testing_helpers::setParameter (processor, "attack", 2.0f);
                                               testing_helpers::setParameter (processor, "release", 80.0f);
                                               testing_helpers::setParameter (processor, "makeup", -6.0f);
                                               testing_helpers::setParameter (processor, "mix", 0.9f);
                                           });

    const auto output = readAudioFile (scratch.file ("out.wav"));
    EXPECT_EQ (output.sampleRate, c.sampleRate);
    EXPECT_EQ (output.isFloat, c.floatOutput);
    EXPECT_EQ (output.bitsPerSample, c.floatOutput ? 32u : 24u);
    ASSERT_EQ (output.samples.getNumChannels(), c.channels);
    ASSERT_EQ (output.samples.getNumSamples(), numSamples);
    EXPECT_LT (testing_helpers::maxAbsDifference (output.samples, expected),
               kRenderNoiseFloor + (c.floatOutput ? 0.0f : kInteger24Step));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, RenderOutput, ::testing::Values (
    RenderCase { "StereoFloatWavNormal", AudioFileKind::wavFloat, 2, 48000.0, "normal", OversamplingModes::normal, true },
    RenderCase { "MonoAiffHd", AudioFileKind::aiff24, 1, 44100.0, "hd", OversamplingModes::hd, true },
    RenderCase { "StereoFlacHyper", AudioFileKind::flac24, 2, 96000.0, "hyper", OversamplingModes::hyper, false },
    RenderCase { "MonoWav16Normal", AudioFileKind::wav16, 1, 48000.0, "normal", OversamplingModes::normal, false }));
// clang-format on
} // namespace
