// SPDX-License-Identifier: GPL-3.0-or-later
#include "OversamplingModes.h"
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kLength = 4800;
constexpr int kImpulseAt = 3000;
constexpr float kImpulseLevel = 0.5f;
// The oversampler's filters are IIR, so an impulse's loudest sample can land a sample late; what
// the reported latency measures is the delay of low frequencies, which the oversampler pads to a
// whole number of samples. Off by one sample would show as 1.0.
constexpr double kDelayTolerance = 0.01;

struct LatencyCase
{
    const char* modeName;
    int mode;
    const char* bypass;
};

void PrintTo (const LatencyCase& c, std::ostream* os)
{
    *os << c.modeName << ", bypass " << c.bypass;
}

class LatencyCompensation : public ::testing::TestWithParam<LatencyCase>
{
};

// Where the response sits: its centre of mass, which is its delay at 0 Hz.
double centreOf (const juce::AudioBuffer<float>& buffer, int channel)
{
    double moment = 0.0;
    double sum = 0.0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        moment += i * static_cast<double> (buffer.getSample (channel, i));
        sum += buffer.getSample (channel, i);
    }
    return moment / sum;
}

// The impulse comes out where it went in, in every mode and through the bypass; without
// compensation it comes out the reported latency later. Mix 0 keeps the path linear and free of
// the tube stage's noise, so the oversampler's delay is all there is to see.
TEST_P (LatencyCompensation, LinesAnImpulseUpWithTheInput)
{
    const auto& c = GetParam();
    ScratchFolder scratch;
    juce::AudioBuffer<float> impulse (2, kLength);
    impulse.clear();
    impulse.setSample (0, kImpulseAt, kImpulseLevel);
    impulse.setSample (1, kImpulseAt, -kImpulseLevel);
    writeAudioFile (scratch.file ("impulse.wav"), impulse, kRate, AudioFileKind::wavFloat);

    for (const auto compensated : {true, false})
    {
        juce::StringArray arguments{"impulse.wav", "-o",       "out.wav", "--float", "--mode",
                                    c.modeName,    "--bypass", c.bypass,  "--mix",   "0"};
        if (!compensated)
            arguments.add ("--no-latency-compensation");
        const auto run = runTool (arguments, scratch.getFolder());
        ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;

        const auto output = readAudioFile (scratch.file ("out.wav"));
        ASSERT_EQ (output.samples.getNumSamples(), kLength);
        const auto expectedAt = kImpulseAt + (compensated ? 0 : latencyForMode (c.mode));
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_NEAR (centreOf (output.samples, channel), expectedAt, kDelayTolerance)
                << (compensated ? "compensated" : "not compensated") << ", channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P (RenderTool, LatencyCompensation,
                          ::testing::Values (LatencyCase{"normal", OversamplingModes::normal, "off"},
                                             LatencyCase{"hd", OversamplingModes::hd, "off"},
                                             LatencyCase{"hyper", OversamplingModes::hyper, "off"},
                                             LatencyCase{"normal", OversamplingModes::normal, "on"},
                                             LatencyCase{"hyper", OversamplingModes::hyper, "on"}));
} // namespace
