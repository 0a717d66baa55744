// SPDX-License-Identifier: GPL-3.0-or-later
#include "JuceCompat.h"
#include "PlotColours.h"
#include "PlotLayout.h"
#include "ProcessorTestHelpers.h"
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 48000.0;

juce::AudioBuffer<float> readSamples (const ScratchFolder& scratch, const char* name)
{
    return readAudioFile (scratch.file (name)).samples;
}

// Bit for bit: the key path and the input path are meant to be one and the same.
void expectSameSamples (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());
    for (int channel = 0; channel < actual.getNumChannels(); ++channel)
        for (int i = 0; i < actual.getNumSamples(); ++i)
            if (!juce_compat::exactlyEqual (actual.getSample (channel, i), expected.getSample (channel, i)))
            {
                ADD_FAILURE() << "channel " << channel << ", sample " << i << ": "
                              << actual.getSample (channel, i) << " instead of "
                              << expected.getSample (channel, i);
                return;
            }
}

float rmsDb (const juce::AudioBuffer<float>& buffer, double fromSeconds, double toSeconds)
{
    const auto start = static_cast<int> (fromSeconds * kRate);
    const auto length = static_cast<int> ((toSeconds - fromSeconds) * kRate);
    double sum = 0.0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = start; i < start + length; ++i)
            sum += static_cast<double> (buffer.getSample (channel, i)) * buffer.getSample (channel, i);
    return juce::Decibels::gainToDecibels (
        static_cast<float> (std::sqrt (sum / (static_cast<double> (length) * buffer.getNumChannels()))));
}

// A kick drum's part: 40 ms bursts of a loud 60 Hz tone, silence between them.
juce::AudioBuffer<float> makeKicks (int numSamples, const std::vector<double>& atSeconds)
{
    constexpr double burstSeconds = 0.04;
    juce::AudioBuffer<float> kicks (1, numSamples);
    kicks.clear();
    for (const auto at : atSeconds)
        for (int i = 0; i < static_cast<int> (burstSeconds * kRate); ++i)
            kicks.setSample (
                0, static_cast<int> (at * kRate) + i,
                0.9f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 60.0 * i / kRate)));
    return kicks;
}

// The classic duck: a stereo bass held under a mono kick. Unkeyed, the sustained bass keeps itself
// compressed all along; keyed, it is pushed down while each kick sounds, further than it pushes
// itself, and comes back up to where it stood before the first kick once the release has passed.
TEST (KeyedRender, DucksTheBassOnEachKickAndRecoversBetweenThem)
{
    constexpr double seconds = 2.0;
    const std::vector<double> kicksAt{0.25, 0.75, 1.25};
    ScratchFolder scratch;
    const auto numSamples = static_cast<int> (seconds * kRate);
    writeAudioFile (
        scratch.file ("bass.wav"),
        testing_helpers::makeSine (2, numSamples, 55.0, kRate, juce::Decibels::decibelsToGain (-12.0f)),
        kRate, AudioFileKind::wavFloat);
    writeAudioFile (scratch.file ("kick.wav"), makeKicks (numSamples, kicksAt), kRate,
                    AudioFileKind::wavFloat);

    const juce::StringArray settings{"--float",  "--threshold", "-30",       "--ratio", "10",
                                     "--attack", "1",           "--release", "50"};
    auto keyedArguments = juce::StringArray{"bass.wav", "--key", "kick.wav", "-o", "keyed.wav"};
    keyedArguments.addArray (settings);
    auto unkeyedArguments = juce::StringArray{"bass.wav", "-o", "unkeyed.wav"};
    unkeyedArguments.addArray (settings);
    for (const auto& arguments : {keyedArguments, unkeyedArguments})
    {
        const auto run = runTool (arguments, scratch.getFolder());
        ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;
    }
    const auto keyed = readSamples (scratch, "keyed.wav");
    const auto unkeyed = readSamples (scratch, "unkeyed.wav");

    const auto beforeTheKicks = rmsDb (keyed, 0.05, 0.2);
    for (const auto kick : kicksAt)
    {
        const auto during = std::pair (kick + 0.01, kick + 0.04);
        const auto between = std::pair (kick + 0.25, kick + 0.45);
        EXPECT_LT (rmsDb (keyed, during.first, during.second),
                   rmsDb (unkeyed, during.first, during.second) - 6.0f)
            << "not ducked at the kick at " << kick << " s";
        EXPECT_GT (rmsDb (keyed, between.first, between.second),
                   rmsDb (unkeyed, between.first, between.second) + 6.0f)
            << "still held down after the kick at " << kick << " s";
        EXPECT_NEAR (rmsDb (keyed, between.first, between.second), beforeTheKicks, 0.5f)
            << "not back after the kick at " << kick << " s";
    }
}

// With the input as its own key the detector hears exactly what it hears without one, so the
// sidechain edition keyed renders what the plain edition renders, sample for sample: the key
// lines up with the input, latency compensation and tail included.
struct SelfKeyCase
{
    int channels;
    const char* mode;
};

void PrintTo (const SelfKeyCase& c, std::ostream* os)
{
    *os << c.channels << " channels, " << c.mode;
}

class SelfKeyed : public ::testing::TestWithParam<SelfKeyCase>
{
};

TEST_P (SelfKeyed, RendersWhatThePlainEditionRenders)
{
    const auto& c = GetParam();
    ScratchFolder scratch;
    writeAudioFile (scratch.file ("in.wav"), makeProgramme (c.channels, 24000, kRate), kRate,
                    AudioFileKind::wavFloat);

    const juce::StringArray settings{"--float", "--mode", c.mode, "--threshold", "-30", "--ratio", "6"};
    auto plain = juce::StringArray{"in.wav", "-o", "plain.wav"};
    plain.addArray (settings);
    auto keyed = juce::StringArray{"in.wav", "--key", "in.wav", "-o", "keyed.wav"};
    keyed.addArray (settings);
    for (const auto& arguments : {plain, keyed})
    {
        const auto run = runTool (arguments, scratch.getFolder());
        ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;
    }

    const auto plainOutput = readSamples (scratch, "plain.wav");
    ASSERT_GT (plainOutput.getMagnitude (0, plainOutput.getNumSamples()), 0.1f);
    expectSameSamples (readSamples (scratch, "keyed.wav"), plainOutput);
}

INSTANTIATE_TEST_SUITE_P (RenderTool, SelfKeyed,
                          ::testing::Values (SelfKeyCase{1, "normal"}, SelfKeyCase{2, "hyper"}));

struct KeyLengthCase
{
    const char* name;
    int keyLength;
    const char* said;
};

void PrintTo (const KeyLengthCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyLength : public ::testing::TestWithParam<KeyLengthCase>
{
};

// A key of another length renders as the key made as long as the input by hand: silence after a
// short one (not whatever the previous block left behind), a long one cut at the input's end. The
// summary says which.
TEST_P (KeyLength, RendersAsTheKeyFittedToTheInput)
{
    const auto& c = GetParam();
    constexpr int inputLength = 24000;
    ScratchFolder scratch;
    writeAudioFile (scratch.file ("in.wav"), testing_helpers::makeSine (2, inputLength, 110.0, kRate, 0.3f),
                    kRate, AudioFileKind::wavFloat);
    const auto key = makeProgramme (1, c.keyLength, kRate);
    writeAudioFile (scratch.file ("key.wav"), key, kRate, AudioFileKind::wavFloat);
    juce::AudioBuffer<float> fitted (1, inputLength);
    fitted.clear();
    fitted.copyFrom (0, 0, key, 0, 0, juce::jmin (inputLength, c.keyLength));
    writeAudioFile (scratch.file ("fitted.wav"), fitted, kRate, AudioFileKind::wavFloat);

    const juce::StringArray settings{"--float", "--threshold", "-30", "--release", "20"};
    auto asGiven = juce::StringArray{"in.wav", "--key", "key.wav", "-o", "given.wav"};
    asGiven.addArray (settings);
    auto byHand = juce::StringArray{"in.wav", "--key", "fitted.wav", "-o", "byhand.wav"};
    byHand.addArray (settings);

    const auto given = runTool (asGiven, scratch.getFolder());
    ASSERT_EQ (given.exitCode, ExitCodes::success) << given.errors;
    EXPECT_TRUE (given.output.contains (juce::String ("\nKey length      ") + c.said + "\n")) << given.output;
    const auto fittedRun = runTool (byHand, scratch.getFolder());
    ASSERT_EQ (fittedRun.exitCode, ExitCodes::success) << fittedRun.errors;
    EXPECT_FALSE (fittedRun.output.contains ("Key length")) << fittedRun.output;

    expectSameSamples (readSamples (scratch, "given.wav"), readSamples (scratch, "byhand.wav"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, KeyLength, ::testing::Values (
    KeyLengthCase { "Shorter", 12000, "0.25 s (12000 samples) shorter than the input: padded with silence" },
    KeyLengthCase { "Longer", 36000, "0.25 s (12000 samples) longer than the input: cut at its end" }));
// clang-format on

// A state saved with Key Internal still sets everything else, and --key still has the detector hear
// the key: the render is the one the same settings give on the command line, and the saved state
// says External.
TEST (KeyedRender, TheKeyIsExternalWhateverTheStateSays)
{
    ScratchFolder scratch;
    writeAudioFile (scratch.file ("in.wav"), testing_helpers::makeSine (1, 12000, 110.0, kRate, 0.3f), kRate,
                    AudioFileKind::wavFloat);
    writeAudioFile (scratch.file ("kick.wav"), makeKicks (12000, {0.05, 0.15}), kRate,
                    AudioFileKind::wavFloat);
    {
        NorrowAudioProcessor internal (Edition::sidechain);
        testing_helpers::setParameter (internal, "threshold", -40.0f);
        testing_helpers::setParameter (internal, "ratio", 8.0f);
        testing_helpers::setParameter (internal, ParameterDefinitions::key.id, 0.0f);
        juce::MemoryBlock state;
        internal.getStateInformation (state);
        ASSERT_TRUE (scratch.file ("internal.xml").replaceWithData (state.getData(), state.getSize()));
    }

    const auto fromState = runTool ({"in.wav", "--key", "kick.wav", "--state", "internal.xml", "--save-state",
                                     "saved.xml", "-o", "state.wav", "--float"},
                                    scratch.getFolder());
    ASSERT_EQ (fromState.exitCode, ExitCodes::success) << fromState.errors;
    const auto fromOptions = runTool (
        {"in.wav", "--key", "kick.wav", "--threshold", "-40", "--ratio", "8", "-o", "options.wav", "--float"},
        scratch.getFolder());
    ASSERT_EQ (fromOptions.exitCode, ExitCodes::success) << fromOptions.errors;
    expectSameSamples (readSamples (scratch, "state.wav"), readSamples (scratch, "options.wav"));

    juce::MemoryBlock saved;
    ASSERT_TRUE (scratch.file ("saved.xml").loadFileAsData (saved));
    NorrowAudioProcessor reloaded (Edition::sidechain);
    reloaded.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (reloaded.parameters.getRawParameterValue (ParameterDefinitions::key.id)->load(), 1.0f);
    EXPECT_EQ (reloaded.parameters.getRawParameterValue ("threshold")->load(), -40.0f);
}

// The picture draws the key's level in the level panel: a square wave's peak and RMS are both its
// amplitude, so every pixel of the key's colour lies on that level, far above the quiet input.
TEST (KeyedRender, ThePictureDrawsTheKeysLevel)
{
    constexpr double seconds = 2.0;
    constexpr float keyDb = -6.0f;
    constexpr int searchRadius = 2;
    ScratchFolder scratch;
    const auto numSamples = static_cast<int> (seconds * kRate);
    writeAudioFile (scratch.file ("in.wav"), testing_helpers::makeSine (2, numSamples, 440.0, kRate, 0.01f),
                    kRate, AudioFileKind::wavFloat);
    juce::AudioBuffer<float> square (1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        square.setSample (0, i, (i / 240) % 2 == 0 ? 0.5f : -0.5f);
    writeAudioFile (scratch.file ("key.wav"), square, kRate, AudioFileKind::wavFloat);

    const auto run = runTool ({"in.wav", "--key", "key.wav", "--plot", "keyed.png"}, scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;
    EXPECT_TRUE (run.output.contains ("\nKey             " + scratch.file ("key.wav").getFullPathName() +
                                      " (WAV file, mono), peak -6.0 dBFS, RMS -6.0 dBFS\n"))
        << run.output;

    const auto image = juce::ImageFileFormat::loadFrom (scratch.file ("keyed.png"));
    ASSERT_TRUE (image.isValid());
    const auto& area = PlotLayout::levelsArea;
    const auto keyRow = juce::roundToInt (PlotLayout::levelToY (keyDb));
    const auto colour = PlotColours::keyRms;
    int columnsOnTheKey = 0;
    for (auto x = juce::roundToInt (PlotLayout::timeToX (area, 0.2, seconds));
         x <= juce::roundToInt (PlotLayout::timeToX (area, 1.8, seconds)); ++x)
    {
        auto onTheKey = false;
        for (auto y = juce::roundToInt (area.getY()) + 1; y < juce::roundToInt (area.getBottom()); ++y)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (pixel.getSaturation() < 0.3f || std::abs (pixel.getHue() - colour.getHue()) > 0.04f)
                continue;
            EXPECT_LE (std::abs (y - keyRow), searchRadius) << "key drawn at x " << x << ", y " << y;
            onTheKey = true;
        }
        columnsOnTheKey += onTheKey ? 1 : 0;
    }
    EXPECT_GT (columnsOnTheKey, static_cast<int> (area.getWidth() * 0.7f));
}
} // namespace
