// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompressorReference.h"
#include "RubyCompressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
// Sample rate for every case built through settings() and for the models that the tests below
// reset directly.
constexpr double kRate = 48000.0;

// One parameterized model case. The settings go both to RubyModel and to the double-precision
// reference. `signal` is evaluated per channel and sample index, so both sides can regenerate the
// same input.
struct ModelCase
{
    const char* name;
    int channels;
    ReferenceSettings settings;
    std::function<double (int channel, int index)> signal;
    int numSamples;
};

void PrintTo (const ModelCase& c, std::ostream* os)
{
    *os << c.name;
}

// Quiet (0.02) for 3000 samples, loud (0.9) until sample 9000, then 0.05. The compressor is driven
// through an attack and then a release. The channel index only shifts the phase by 1 radian.
double burst (int channel, int i)
{
    const auto envelope = i < 3000 ? 0.02 : (i < 9000 ? 0.9 : 0.05);
    return envelope * std::sin (0.013 * i + channel);
}

// A hit every 4800 samples (100 ms at 48 kHz) that decays with a 600-sample time constant and
// peaks at 1.4, above full scale. It rides on a quiet low bed whose phase differs per channel.
double drums (int channel, int i)
{
    const auto hit = std::exp (-(i % 4800) / 600.0);
    return 1.4 * hit * std::sin (0.05 * i) + 0.1 * std::sin (0.0021 * i + 0.5 * channel);
}

// A constant 3.16, about +10 dBFS (20·log10 3.16 ≈ 10).
double hotDc (int, int)
{
    return 3.16;
}

// `reductionSum` is whatever model.process returns for the whole run; the test divides it by the
// sample count to compare mean gain reduction.
struct RunResult
{
    std::vector<std::vector<float>> audio;
    float reductionSum = 0.0f;
};

// Runs the model over the whole signal in one process call. Threshold, ratio, attack and release
// go through setParameters, while mix and makeup reach the model only as the MixGains passed to
// process.
RunResult runModel (const ModelCase& c, std::int64_t seed)
{
    RubyModel model;
    model.reset (c.settings.sampleRate);
    model.setParameters (static_cast<float> (c.settings.thresholdDb), static_cast<float> (c.settings.ratio),
                         static_cast<float> (c.settings.attackMs), static_cast<float> (c.settings.releaseMs));

    RunResult result;
    result.audio.assign (static_cast<size_t> (c.channels),
                         std::vector<float> (static_cast<size_t> (c.numSamples)));
    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < c.numSamples; ++i)
            result.audio[static_cast<size_t> (ch)][static_cast<size_t> (i)] =
                static_cast<float> (c.signal (ch, i));

    // Only two channel pointers exist; a mono case passes a null second pointer.
    float* pointers[2] = {result.audio[0].data(), c.channels > 1 ? result.audio[1].data() : nullptr};
    // Seeded so the reference can be given a generator that yields the same noise sequence.
    juce::Random noise (seed);
    const auto gains = MixGains::fromParameters (static_cast<float> (c.settings.mix),
                                                 static_cast<float> (c.settings.makeupDb));
    result.reductionSum = model.process (pointers, c.channels, c.numSamples, gains, noise);
    return result;
}

class ModelAgainstReference : public ::testing::TestWithParam<ModelCase>
{
};

TEST_P (ModelAgainstReference, MatchesDoublePrecisionReference)
{
    const auto& c = GetParam();
    constexpr std::int64_t seed = 1234;
    const auto model = runModel (c, seed);

    // Each sample is rounded through float first, so the reference starts from exactly the values
    // the model was fed.
    std::vector<std::vector<double>> reference (static_cast<size_t> (c.channels));
    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < c.numSamples; ++i)
            reference[static_cast<size_t> (ch)].push_back (
                static_cast<double> (static_cast<float> (c.signal (ch, i))));

    // Same seed as runModel, so both sides draw the same noise.
    juce::Random noise (seed);
    CompressorReference compressor (c.settings);
    const auto reductions = compressor.process (reference, noise);

    // The reference processes `reference` in place, so this is the largest output difference over
    // all channels and samples.
    double worst = 0.0;
    for (size_t ch = 0; ch < reference.size(); ++ch)
        for (size_t i = 0; i < reference[ch].size(); ++i)
            worst = std::max (worst, std::fabs (model.audio[ch][i] - reference[ch][i]));

    double reductionSum = 0.0;
    for (auto r : reductions)
        reductionSum += r;

    EXPECT_LT (worst, 5.0e-5);
    // Mean reduction per sample: a float sum on the model side against a double sum on the
    // reference side.
    EXPECT_NEAR (model.reductionSum / static_cast<float> (c.numSamples), reductionSum / c.numSamples, 1.0e-3);
    // A case that never crosses the threshold would match trivially, so each case must compress.
    EXPECT_GT (reductionSum, 0.0) << "the case should drive the compressor";
}

// Arguments follow the ReferenceSettings field order: rate, threshold dB, ratio, attack ms,
// release ms, makeup dB, mix.
ReferenceSettings settings (double threshold, double ratio, double attack, double release, double makeup,
                            double mix)
{
    return {kRate, threshold, ratio, attack, release, makeup, mix};
}

// StereoHotDcAtTheCap puts +10 dBFS against a -60 dB threshold: 70 dB over at 20:1 is 66.5 dB,
// which the model caps at 60.
INSTANTIATE_TEST_SUITE_P (
    Signals, ModelAgainstReference,
    ::testing::Values (ModelCase{"StereoBurstDefaults", 2, settings (-12, 2.1, 1.2, 175, 0, 1), burst, 12000},
                       ModelCase{"MonoBurstHardRatio", 1, settings (-30, 20, 0.1, 10, 6, 1), burst, 12000},
                       ModelCase{"StereoDrumsHalfMix", 2, settings (-24, 4, 5, 120, -3.5, 0.5), drums, 20000},
                       ModelCase{"MonoDrumsSlow", 1, settings (-18, 8, 100, 500, 12, 0.8), drums, 20000},
                       ModelCase{"StereoHotDcAtTheCap", 2, settings (-60, 20, 1, 50, 0, 1), hotDc, 4000}),
    [] (const auto& paramInfo) { return std::string (paramInfo.param.name); });

// The expected values fit a 6 dB wide quadratic knee, (1 - 1/ratio)·(over + 3)²/12 between -3 and
// +3 dB. For example, at over 3 and ratio 4 this gives 0.75·36/12 = 2.25.
TEST (CompressorModel, SoftKneeValuesAndContinuity)
{
    struct KneeCase
    {
        float over;
        float ratio;
        float expected;
    };
    const KneeCase cases[] = {
        {-10.0f, 2.1f, 0.0f},                       // below the knee
        {-3.0f, 2.1f, 0.0f},                        // knee start
        {0.0f, 2.1f, 0.75f * (1.0f - 1.0f / 2.1f)}, // at threshold: 0.3929 dB
        {3.0f, 4.0f, 3.0f * 0.75f},                 // knee end
        {12.0f, 4.0f, 9.0f},                        // above: over - over / ratio
        {70.0f, 20.0f, 60.0f},                      // 66.5 dB capped to 60
        {30.0f, 1.0f, 0.0f},                        // ratio 1 never compresses
    };

    for (const auto& c : cases)
        EXPECT_NEAR (RubyModel::gainReductionForOvershoot (c.over, c.ratio), c.expected, 1.0e-5f)
            << "over " << c.over << " ratio " << c.ratio;

    // 0.75·(1 - 1/2.1) = 0.39286, checked against the rounded figure.
    EXPECT_NEAR (RubyModel::gainReductionForOvershoot (0.0f, 2.1f), 0.3929f, 5.0e-5f);

    // Evaluates just below and just above each knee edge; a jump there would show as a step in
    // gain reduction.
    for (const auto ratio : {1.5f, 2.1f, 20.0f})
        for (const auto edge : {-3.0f, 3.0f})
            EXPECT_NEAR (RubyModel::gainReductionForOvershoot (std::nextafter (edge, -10.0f), ratio),
                         RubyModel::gainReductionForOvershoot (std::nextafter (edge, 10.0f), ratio), 1.0e-5f)
                << "jump at " << edge << " dB, ratio " << ratio;
}

// Only `numSamples` is taken from `c`; the model is set up directly with the same values.
TEST (CompressorModel, HotInputIsCappedAtSixtyDecibels)
{
    const ModelCase c{"cap", 1, settings (-60, 20, 1, 10, 0, 1), hotDc, 20000};
    RubyModel model;
    model.reset (kRate);
    model.setParameters (-60.0f, 20.0f, 1.0f, 10.0f);

    std::vector<float> samples (static_cast<size_t> (c.numSamples), 3.16f);
    float* pointers[2] = {samples.data(), nullptr};
    juce::Random noise (7);
    model.process (pointers, 1, c.numSamples, MixGains::fromParameters (1.0f, 0.0f), noise);

    // Exact equality: after 20000 samples of 70 dB overshoot with a 1 ms attack, the reduction
    // sits at the cap itself.
    EXPECT_EQ (model.gainReductionDb, 60.0f);
    // +10 dBFS minus the -60 dB threshold gives 70 dB over.
    EXPECT_NEAR (RubyModel::gainReductionForOvershoot (10.0f - -60.0f, 20.0f), 60.0f, 0.0f);
}

// Both runs use seed 99, so bitwise-equal audio and reduction sums show that an attack of 0.1 ms
// is taken as 1 ms.
TEST (CompressorModel, AttackBelowOneMillisecondActsAsOne)
{
    auto fast = ModelCase{"fast", 2, settings (-30, 6, 0.1, 80, 0, 1), burst, 12000};
    auto oneMs = fast;
    oneMs.settings.attackMs = 1.0;

    const auto a = runModel (fast, 99);
    const auto b = runModel (oneMs, 99);
    EXPECT_EQ (a.audio, b.audio);
    EXPECT_EQ (a.reductionSum, b.reductionSum);
}

// process is told one channel while a valid second pointer is passed, to show that the count
// rather than the pointer decides what is written.
TEST (CompressorModel, MonoWritesOneChannelAndStillDrawsTwoNoiseValuesPerSample)
{
    constexpr int numSamples = 256;
    RubyModel model;
    model.reset (kRate);

    std::vector<float> mono (numSamples, 0.5f);
    std::vector<float> untouched (numSamples, 0.25f);
    float* pointers[2] = {mono.data(), untouched.data()};

    juce::Random noise (42);
    model.process (pointers, 1, numSamples, MixGains::fromParameters (1.0f, 0.0f), noise);

    // Advancing a twin generator by two floats per sample (512 draws for 256 samples) and
    // comparing the next integer shows how far the model consumed the noise.
    juce::Random expected (42);
    for (int i = 0; i < 2 * numSamples; ++i)
        expected.nextFloat();

    EXPECT_EQ (noise.nextInt(), expected.nextInt());
    EXPECT_EQ (untouched, std::vector<float> (numSamples, 0.25f));
    // At mix 1 the wet path must alter the 0.5 input, or the noise check above would prove
    // nothing.
    EXPECT_NE (mono, std::vector<float> (numSamples, 0.5f));
}

// A model reset at a new rate plays what a new model prepared at that rate plays with the same
// settings: the detector and the noise start from silence, the settings stay, and the time
// constants follow the new rate.
TEST (CompressorModel, AfterResetItPlaysAsANewModelWithTheSameSettings)
{
    // Each render starts a new generator with seed 3, so any difference comes from the model's own
    // state. Only the left channel is compared.
    const auto render = [] (RubyModel& model)
    {
        std::vector<float> left (4000), right (4000);
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = 0.8f * std::sin (0.01f * static_cast<float> (i));
            right[i] = 0.5f * std::sin (0.03f * static_cast<float> (i));
        }
        float* pointers[2] = {left.data(), right.data()};
        juce::Random noise (3);
        model.process (pointers, 2, 4000, MixGains::fromParameters (0.9f, 2.0f), noise);
        return left;
    };

    RubyModel used;
    used.reset (kRate);
    used.setParameters (-40.0f, 10.0f, 3.0f, 50.0f);
    render (used);
    // The first render must leave the detector charged, otherwise the reset below would prove
    // nothing.
    ASSERT_GT (used.envelope, 0.0f);
    // setParameters is not called again: the settings must carry over the reset.
    used.reset (96000.0);

    RubyModel fresh;
    fresh.reset (96000.0);
    fresh.setParameters (-40.0f, 10.0f, 3.0f, 50.0f);

    EXPECT_EQ (render (used), render (fresh));
}

// A model nobody has set plays as one set to the host parameters' defaults.
TEST (CompressorModel, ANewModelPlaysWithTheParameterDefaults)
{
    const auto render = [] (RubyModel& model)
    {
        std::vector<float> samples (4000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.9f * std::sin (0.02f * static_cast<float> (i));
        float* pointers[2] = {samples.data(), nullptr};
        juce::Random noise (5);
        model.process (pointers, 1, 4000, MixGains::fromParameters (1.0f, 0.0f), noise);
        return samples;
    };

    RubyModel untouched;
    untouched.reset (kRate);
    RubyModel set;
    set.reset (kRate);
    // The parameter layout's defaults, applied to the second model only.
    const auto defaults = ParameterDefinitions::defaultSettings();
    set.setParameters (defaults.thresholdDb, defaults.ratio, defaults.attackMs, defaults.releaseMs);

    EXPECT_EQ (render (untouched), render (set));
}

TEST (CompressorModel, RatioBelowOneIsTreatedAsOne)
{
    RubyModel model;
    // Called before any reset: the clamp of the ratio to 1 takes place in setParameters itself.
    model.setParameters (-20.0f, 0.5f, 1.0f, 100.0f);
    EXPECT_EQ (model.ratio, 1.0f);
}
} // namespace

namespace
{
// A steady peak p settles the envelope at sqrt(2 p^2) x 0.7071, a hair below p: the literal is
// part of the sound, and 1/sqrt(2) would land on p itself.
TEST (CompressorModel, SteadyEnvelopeUsesTheFourDigitRmsScale)
{
    RubyModel model;
    // With a 100 ms release, 48000 samples at 1 kHz span 480 release times.
    model.reset (1000.0); // a fast one-pole settles to the last bit
    model.setParameters (0.0f, 2.0f, 1.0f, 100.0f);

    std::vector<float> samples (48000, 0.5f);
    float* pointers[2] = {samples.data(), nullptr};
    juce::Random noise (5);
    model.process (pointers, 1, 48000, MixGains::fromParameters (1.0f, 0.0f), noise);

    EXPECT_NEAR (model.envelope, 0.5 * std::sqrt (2.0) * 0.7071, 2.0e-7);
    EXPECT_LT (model.envelope, 0.499997f);
}
} // namespace

namespace
{
// A single absurd sample (a broken plug-in upstream, a corrupt file) once overflowed the detector's
// square: the envelope went to infinity, then NaN, and so did every later output sample and the meter.
TEST (CompressorModel, OneHugeSampleLeavesTheDetectorWorking)
{
    // Spikes of 1e20 and up square to more than the largest float (about 3.4e38).
    constexpr int numSamples = 48000;
    constexpr int spikeAt = 1000;
    constexpr int settledFrom = 40000; // the envelope is back on the clean run's path by then

    const auto sine = [] (int channel, int i) { return 0.5 * std::sin (0.013 * i + channel); };
    const ModelCase clean{"clean", 2, settings (-20, 4, 1.2, 175, 0, 1), sine, numSamples};
    const auto cleanRun = runModel (clean, 11);

    for (const auto spike : {1.0e20, 1.0e30, 3.0e38})
    {
        SCOPED_TRACE (testing::Message() << "spike " << spike);
        auto spiked = clean;
        // Only sample 1000 of channel 0 and channel 1 is replaced; the rest matches the clean run.
        spiked.signal = [&] (int channel, int i) { return i == spikeAt ? spike : sine (channel, i); };
        const auto run = runModel (spiked, 11);

        // Every sample from the spike on must stay finite, on both channels.
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = spikeAt; i < numSamples; ++i)
                ASSERT_TRUE (std::isfinite (run.audio[ch][i])) << "channel " << ch << " sample " << i;
        ASSERT_TRUE (std::isfinite (run.reductionSum));

        // From sample 40000 on, the spiked run must match the clean run within 1e-6.
        float worst = 0.0f;
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = settledFrom; i < numSamples; ++i)
                worst = std::max (worst, std::fabs (run.audio[ch][i] - cleanRun.audio[ch][i]));
        EXPECT_LT (worst, 1.0e-6f) << "the compressor recovers and compresses as before";
    }
}

} // namespace
