// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessorTestHelpers.h"
#include "RubyBlockEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace testing_helpers;

// Automation and bypass move the sound along short ramps instead of steps, and a ramp that has
// arrived sounds exactly like the value it arrived at.
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 480;
constexpr int kHalf = 24000; // 0.5 s before and after the change
constexpr int kHundredMs = 4800;
constexpr int kRampAndLatency = 1200; // 25 ms

float secondDifferencePeak (const juce::AudioBuffer<float>& audio, int from, int to)
{
    float peak = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        const auto* x = audio.getReadPointer (ch);
        for (int i = std::max (from, 1); i < std::min (to, audio.getNumSamples() - 1); ++i)
            peak = std::max (peak, std::abs (x[i + 1] - 2.0f * x[i] + x[i - 1]));
    }
    return peak;
}

float peakLevel (const juce::AudioBuffer<float>& audio, int from, int to)
{
    float peak = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        peak = std::max (peak, audio.getMagnitude (ch, from, to - from));
    return peak;
}

// What changes half way through: a parameter, the host's bypass, or the quality mode (the panel's
// lamps, or a preset restored while playing).
enum class Control
{
    parameter,
    hostBypass,
    mode
};

struct Step
{
    const char* name;
    Control control;
    const char* parameterId;
    float from, to;
    float thresholdDb = 0.0f; // where the compressor starts to work during the step
};

const Step steps[] = {
    {"makeupUp", Control::parameter, "makeup", 0.0f, 12.0f},
    {"makeupDown", Control::parameter, "makeup", 12.0f, 0.0f},
    {"mixDown", Control::parameter, "mix", 1.0f, 0.0f},
    {"mixUp", Control::parameter, "mix", 0.0f, 1.0f},
    {"thresholdDown", Control::parameter, "threshold", 0.0f, -40.0f},
    {"thresholdUp", Control::parameter, "threshold", -40.0f, 0.0f},
    {"ratioUp", Control::parameter, "ratio", 1.0f, 20.0f, -30.0f},
    {"ratioDown", Control::parameter, "ratio", 20.0f, 1.0f, -30.0f},
    {"bypassOn", Control::parameter, "bypass", 0.0f, 1.0f},
    {"bypassOff", Control::parameter, "bypass", 1.0f, 0.0f},
    {"hostBypassOn", Control::hostBypass, nullptr, 0.0f, 1.0f},
    {"hostBypassOff", Control::hostBypass, nullptr, 1.0f, 0.0f},
    {"modeToNormal", Control::mode, nullptr, 0.0f, -1.0f, -30.0f},
    {"modeToHd", Control::mode, nullptr, 0.0f, 0.0f, -30.0f},
    {"modeToHyper", Control::mode, nullptr, 0.0f, 1.0f, -30.0f},
};

struct StepCase
{
    int stepIndex;
    int mode;
};

void PrintTo (const StepCase& c, std::ostream* os)
{
    *os << steps[c.stepIndex].name << " in mode " << c.mode;
}

class ParameterStep : public ::testing::TestWithParam<StepCase>
{
};

// A 997 Hz sine at -12 dBFS, with the change at a block boundary half way through, where the sine
// is not near a zero crossing.
TEST_P (ParameterStep, MovesWithoutAClickAndSettlesWithin25ms)
{
    const auto& step = steps[GetParam().stepIndex];
    auto processor = makeProcessor (2, GetParam().mode, kRate, kBlock);
    setParameter (*processor, "ratio", 20.0f);
    setParameter (*processor, "release", 10.0f);
    setParameter (*processor, "threshold", step.thresholdDb);

    // A mode step starts from the case's mode: its `from` is not used.
    bool hostBypassed = false;
    const auto set = [&] (float value)
    {
        if (step.control == Control::parameter)
            setParameter (*processor, step.parameterId, value);
        else if (step.control == Control::hostBypass)
            hostBypassed = value > 0.5f;
        else
            processor->setOversamplingMode (static_cast<int> (value));
    };

    const auto input = makeSine (2, 2 * kHalf, 997.0, kRate, 0.2512f);
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    if (step.control != Control::mode)
        set (step.from);

    for (int start = 0; start < output.getNumSamples(); start += kBlock)
    {
        if (start == kHalf)
            set (step.to);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, kBlock);
        if (hostBypassed)
            processor->processBlockBypassed (block, midi);
        else
            processor->processBlock (block, midi);
    }

    const auto end = output.getNumSamples();
    const auto steadyBefore = secondDifferencePeak (output, kHalf - kHundredMs, kHalf - 1);
    const auto steadyAfter = secondDifferencePeak (output, end - kHundredMs, end);
    const auto change = secondDifferencePeak (output, kHalf, kHalf + kHundredMs);
    EXPECT_LE (change, 1.5f * std::max (steadyBefore, steadyAfter))
        << "steady " << steadyBefore << " before, " << steadyAfter << " after";

    const auto settled = peakLevel (output, end - kHundredMs, end);
    EXPECT_NEAR (peakLevel (output, kHalf + kRampAndLatency, kHalf + kRampAndLatency + kHundredMs / 4),
                 settled, 0.02f * settled);
}

std::vector<StepCase> allStepCases()
{
    std::vector<StepCase> cases;
    for (int step = 0; step < static_cast<int> (std::size (steps)); ++step)
        for (const auto mode : {-1, 0, 1})
            cases.push_back ({step, mode});
    return cases;
}

INSTANTIATE_TEST_SUITE_P (StepsAndModes, ParameterStep, ::testing::ValuesIn (allStepCases()),
                          [] (const auto& paramInfo)
                          {
                              return std::string (steps[paramInfo.param.stepIndex].name) + "_mode" +
                                     std::to_string (paramInfo.param.mode + 1);
                          });

// The engine alone: threshold, ratio, mix and makeup steer neither the detector nor the noise, so
// once their ramps arrive, every sample equals the run that had the target values from the start.
TEST (ModelRamps, AnArrivedRampIsExactlyTheConstant)
{
    constexpr int numSamples = 20000;
    constexpr int rampSamples = 3000;
    const MixGains target = MixGains::fromParameters (0.7f, 6.0f);
    constexpr float targetThreshold = -30.0f;
    constexpr float targetRatio = 6.0f;

    const auto run = [&] (bool ramped)
    {
        auto audio = makeSine (2, numSamples, 330.0, kRate, 0.8f);
        RubyModel model;
        model.reset (kRate);
        model.setParameters (targetThreshold, targetRatio, 2.0f, 80.0f);
        RubyBlockEngine engine;
        juce::Random noise (77);

        ModelRamps ramps;
        ramps.reset (rampSamples, 1.0); // one second at this "rate": rampSamples steps
        ramps.setTargets (ramped ? -10.0f : targetThreshold, ramped ? 1.5f : targetRatio,
                          ramped ? MixGains::fromParameters (0.2f, -12.0f) : target);
        ramps.jumpToTargets();
        ramps.setTargets (targetThreshold, targetRatio, target);

        // Odd slice lengths, so the ramp ends inside a chunk.
        for (int start = 0; start < numSamples;)
        {
            const auto length = std::min (777, numSamples - start);
            float* channels[2] = {audio.getWritePointer (0, start), audio.getWritePointer (1, start)};
            engine.process (model, channels, 2, length, target, noise, &ramps);
            start += length;
        }
        EXPECT_FALSE (ramps.isMoving());
        return audio;
    };

    const auto constant = run (false);
    const auto ramped = run (true);
    EXPECT_GT (maxAbsDifference (constant, ramped), 0.01f) << "the ramp should have changed the start";
    for (int ch = 0; ch < 2; ++ch)
        for (int i = rampSamples; i < numSamples; ++i)
            ASSERT_EQ (ramped.getSample (ch, i), constant.getSample (ch, i)) << "sample " << i;
}

// Ramps and fades run per sample, whatever the host's block sizes: blocks of one sample, odd
// sizes and blocks longer than the engine's slices all give the same output.
TEST (ModelRamps, OutputDoesNotDependOnTheBlockSizes)
{
    struct Change
    {
        int at;
        const char* id;
        float value;
    };
    const Change changes[] = {{4096, "makeup", 12.0f},     {4096, "mix", 0.5f},
                              {4096, "threshold", -30.0f}, {8292, "bypass", 1.0f},
                              {8292, "threshold", -50.0f}, {9000, "bypass", 0.0f},
                              {16684, "makeup", -20.0f},   {16684, "mix", 1.0f}};
    constexpr int numSamples = 40000;
    const auto input = makeSine (2, numSamples, 440.0, kRate, 0.7f);

    const auto render = [&] (int blockSize)
    {
        auto processor = makeProcessor (2, 0, kRate, blockSize);
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;
        for (int start = 0; start < numSamples;)
        {
            auto end = std::min (start + blockSize, numSamples);
            for (const auto& c : changes)
            {
                if (c.at == start)
                    setParameter (*processor, c.id, c.value);
                if (c.at > start && c.at < end)
                    end = c.at; // changes land on the same samples in every run
            }
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, end - start);
            processor->processBlock (block, midi);
            start = end;
        }
        return output;
    };

    // JUCE's oversampling filters flush states below 1e-8 to zero at the end of every block, so
    // the block size may move the output by that much; a ramp cut at a block edge would move it
    // by orders of magnitude more.
    const auto reference = render (512);
    for (const auto blockSize : {1, 7, 64, 3 * CompressorEngine::maxSliceSamples})
        EXPECT_LE (maxAbsDifference (render (blockSize), reference), 1.0e-7f) << "blocks of " << blockSize;
}

} // namespace
