// SPDX-License-Identifier: GPL-3.0-or-later
#include "JuceCompat.h"
#include "ProcessorTestHelpers.h"
#include "RubyBlockEngine.h"
#include "RubyConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using namespace testing_helpers;

// The vectorised engine against the plain per-sample model it restates. The envelope, the noise and
// every product and sum are computed alike; only tanh, log10 and 10^x come from the vector library,
// so the two may differ by float rounding, never more.
namespace
{
constexpr double kRate = 48000.0;
constexpr float kFullScaleTolerance = 2.0e-6f;

using Signal = std::function<float (int channel, int index)>;

struct NamedSignal
{
    const char* name;
    Signal signal;
};

struct Settings
{
    const char* name;
    float thresholdDb, ratio, attackMs, releaseMs, makeupDb, mix;
};

const NamedSignal signals[] = {
    {"bursts",
     [] (int ch, int i)
     {
         return (i % 6000 < 2000 ? 0.9f : 0.03f) *
                std::sin (0.013f * static_cast<float> (i) + static_cast<float> (ch));
     }},
    {"drums",
     [] (int ch, int i)
     {
         const auto hit = std::exp (-static_cast<float> (i % 4800) / 600.0f);
         return 1.4f * hit * std::sin (0.05f * static_cast<float> (i)) +
                0.1f * std::sin (0.0021f * static_cast<float> (i) + 0.5f * static_cast<float> (ch));
     }},
    {"fullScaleDc", [] (int ch, int) { return ch == 0 ? 1.0f : -1.0f; }},
    {"silence", [] (int, int) { return 0.0f; }},
    {"hotNoise",
     [] (int ch, int i)
     {
         // A fixed hash, so each sample is the same whatever order the cases run in.
         auto h = static_cast<unsigned> (i * 2 + ch) * 2654435761u;
         h ^= h >> 15;
         return 4.0f * (static_cast<float> (h & 0xffff) / 32768.0f - 1.0f);
     }},
    {"sweep",
     [] (int, int i)
     {
         const auto t = static_cast<float> (i) / static_cast<float> (kRate);
         return 0.7f * std::sin (6.2831853f * (20.0f * t + 4000.0f * t * t));
     }},
};

const Settings settingsTable[] = {
    {"kneeRegion", -6.0f, 4.0f, 1.2f, 175.0f, 0.0f, 1.0f},
    {"capAt60dB", -60.0f, 20.0f, 0.1f, 10.0f, 0.0f, 1.0f},
    {"ratioOne", -40.0f, 1.0f, 5.0f, 100.0f, 0.0f, 1.0f},
    {"mixZero", -30.0f, 8.0f, 1.0f, 50.0f, 0.0f, 0.0f},
    {"mixHalf", -24.0f, 4.0f, 10.0f, 120.0f, 0.0f, 0.5f},
    {"makeupPlus50", -18.0f, 2.1f, 1.2f, 175.0f, 50.0f, 1.0f},
    {"makeupMinus50", -18.0f, 2.1f, 1.2f, 175.0f, -50.0f, 1.0f},
};

struct Run
{
    std::vector<std::vector<float>> audio;
    float reductionSum = 0.0f;
    RubyModel model;
};

// Feeds the signal in slices of the given lengths, in turn, to the plain model or the engine.
Run run (const Signal& signal, const Settings& s, int channels, int numSamples,
         const std::vector<int>& slices, const RubyKernelTable* kernels)
{
    Run result;
    result.model.reset (kRate);
    result.model.setParameters (s.thresholdDb, s.ratio, s.attackMs, s.releaseMs);
    result.audio.assign (static_cast<size_t> (channels),
                         std::vector<float> (static_cast<size_t> (numSamples)));
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            result.audio[static_cast<size_t> (ch)][static_cast<size_t> (i)] = signal (ch, i);

    RubyBlockEngine engine;
    if (kernels != nullptr)
        engine.useKernels (*kernels);

    const auto gains = MixGains::fromParameters (s.mix, s.makeupDb);
    juce::Random noise (2024);
    size_t sliceIndex = 0;

    for (int start = 0; start < numSamples;)
    {
        const auto length = std::min (slices[sliceIndex++ % slices.size()], numSamples - start);
        float* pointers[2] = {result.audio[0].data() + start,
                              channels > 1 ? result.audio[1].data() + start : nullptr};
        result.reductionSum += kernels != nullptr
                                   ? engine.process (result.model, pointers, channels, length, gains, noise)
                                   : result.model.process (pointers, channels, length, gains, noise);
        start += length;
    }

    return result;
}

float worstDifference (const Run& a, const Run& b)
{
    float worst = 0.0f;
    for (size_t ch = 0; ch < a.audio.size(); ++ch)
        for (size_t i = 0; i < a.audio[ch].size(); ++i)
            worst = std::max (worst, std::abs (a.audio[ch][i] - b.audio[ch][i]));
    return worst;
}

struct EngineCase
{
    int signalIndex;
    int settingsIndex;
    int channels;
};

void PrintTo (const EngineCase& c, std::ostream* os)
{
    *os << signals[c.signalIndex].name << "/" << settingsTable[c.settingsIndex].name << "/" << c.channels
        << "ch";
}

class BlockEngineAgainstPlainModel : public ::testing::TestWithParam<EngineCase>
{
};

TEST_P (BlockEngineAgainstPlainModel, SameOutputMeterAndStateOnEveryInstructionSet)
{
    const auto& c = GetParam();
    const auto& signal = signals[c.signalIndex].signal;
    const auto& s = settingsTable[c.settingsIndex];
    constexpr int numSamples = 24000;

    // Chunks of the engine, vector widths and odd tails: slices that are no multiple of anything.
    const std::vector<int> slices{1, 3, 7, 8191, 256, 257, 1000};
    const auto plain = run (signal, s, c.channels, numSamples, slices, nullptr);
    // Scaled back to the makeup of 0 dB, so the tolerance means the same at +50 dB and at -50 dB.
    const auto scale = std::pow (10.0f, -s.makeupDb / 20.0f);

    std::vector<const RubyKernelTable*> kernelSets{&RubyKernels::baseline()};
    for (const auto* extended : {RubyKernels::avx2(), RubyKernels::avx512()})
        if (extended != nullptr)
            kernelSets.push_back (extended);

    for (const auto* kernels : kernelSets)
    {
        SCOPED_TRACE (kernels->name);
        const auto fast = run (signal, s, c.channels, numSamples, slices, kernels);

        EXPECT_LE (worstDifference (fast, plain) * scale, kFullScaleTolerance);
        // The plain model adds every sample's reduction to one float in turn, which drifts by a few
        // parts in 1e5 over a long run; the engine adds in vector lanes, closer to the exact sum.
        const auto plainMean = plain.reductionSum / numSamples;
        EXPECT_NEAR (fast.reductionSum / numSamples, plainMean, 1.0e-4f * std::max (1.0f, plainMean));

        // The serial state is computed the same way: it must match to the bit.
        EXPECT_EQ (fast.model.envelope, plain.model.envelope);
        EXPECT_EQ (fast.model.previousPeak, plain.model.previousPeak);
        EXPECT_EQ (fast.model.noiseState, plain.model.noiseState);
        EXPECT_NEAR (fast.model.gainReductionDb, plain.model.gainReductionDb, 1.0e-4f);
    }
}

std::vector<EngineCase> allEngineCases()
{
    std::vector<EngineCase> cases;
    for (int signal = 0; signal < static_cast<int> (std::size (signals)); ++signal)
        for (int setting = 0; setting < static_cast<int> (std::size (settingsTable)); ++setting)
            for (const auto channels : {1, 2})
                cases.push_back ({signal, setting, channels});
    return cases;
}

INSTANTIATE_TEST_SUITE_P (SignalsSettingsChannels, BlockEngineAgainstPlainModel,
                          ::testing::ValuesIn (allEngineCases()),
                          [] (const auto& paramInfo)
                          {
                              const auto& c = paramInfo.param;
                              return std::string (signals[c.signalIndex].name) + "_" +
                                     settingsTable[c.settingsIndex].name + "_" + std::to_string (c.channels) +
                                     "ch";
                          });

// Linux lists "avx2", "fma" and the AVX-512 flags among a CPU's flags only when it also saves the
// registers they need: an answer from outside the process, which the plug-in's own CPUID and XGETBV
// checks must agree with.
bool systemLists (std::initializer_list<const char*> wanted)
{
    const auto info = juce::File ("/proc/cpuinfo").loadFileAsString();
    const auto flags = juce::StringArray::fromTokens (
        info.fromFirstOccurrenceOf ("flags", false, false).upToFirstOccurrenceOf ("\n", false, false), false);
    return std::all_of (wanted.begin(), wanted.end(),
                        [&flags] (const char* flag) { return flags.contains (flag); });
}

TEST (BlockEngineDispatch, PicksTheWidestTheSystemAllowsAndAgreesWithTheBaseline)
{
    const bool cpuHasAvx2 = systemLists ({"avx2", "fma"});
    const bool cpuHasAvx512 = cpuHasAvx2 && systemLists ({"avx512f", "avx512dq", "avx512vl"});
    EXPECT_EQ (RubyKernels::avx2() != nullptr, cpuHasAvx2);
    EXPECT_EQ (RubyKernels::avx512() != nullptr, cpuHasAvx512);
    const auto* widest = cpuHasAvx512 ? RubyKernels::avx512()
                         : cpuHasAvx2 ? RubyKernels::avx2()
                                      : &RubyKernels::baseline();
    EXPECT_EQ (&RubyKernels::best(), widest);
    EXPECT_NE (&RubyKernels::baseline(), RubyKernels::avx2());
    if (cpuHasAvx512)
    {
        EXPECT_NE (RubyKernels::avx2(), RubyKernels::avx512());
    }

    if (!cpuHasAvx2)
        GTEST_SKIP() << "this CPU runs the baseline kernels only";

    const auto& s = settingsTable[4];
    for (const auto* extended : {RubyKernels::avx2(), RubyKernels::avx512()})
        if (extended != nullptr)
            for (const auto& signal : signals)
            {
                const auto baseline = run (signal.signal, s, 2, 12000, {512}, &RubyKernels::baseline());
                const auto wider = run (signal.signal, s, 2, 12000, {512}, extended);
                EXPECT_LE (worstDifference (baseline, wider), 1.0e-6f)
                    << signal.name << " " << extended->name;
            }
}

// The noise draws come out of every table as juce::Random's own, including the values at the very top
// of its range that nextFloat() keeps below 1 (where JUCE 7 and 8 differ), in every place of a
// vector batch and in the tail after the last whole one.
TEST (BlockEngineNoise, DrawsAreJuceRandomsUpToTheTopOfItsRange)
{
    constexpr std::uint64_t multiplier = 0x5deece66dULL, increment = 11, mask = (1ULL << 48) - 1;
    auto inverse = multiplier; // Newton's iteration: the multiplier's inverse modulo 2^64
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - multiplier * inverse;
    const auto stepBack = [&] (std::uint64_t state) { return ((state - increment) * inverse) & mask; };

    constexpr int n = 37; // four batches of eight (nine of four) and a tail
    std::vector<const RubyKernelTable*> tables{&RubyKernels::baseline()};
    for (const auto* extended : {RubyKernels::avx2(), RubyKernels::avx512()})
        if (extended != nullptr)
            tables.push_back (extended);

    // nextFloat() of these: exactly 1 before the clamp, 1 - 2^-24 (clamped by JUCE 8 only), 1 - 2^-23.
    for (const std::uint32_t top : {0xffffffffU, 0xffffff40U, 0xfffffe80U})
        for (const int draw : {1, 2, 15, 16, 17, 2 * n})
        {
            auto state = (static_cast<std::uint64_t> (top) << 16) | 0x1234U;
            for (int i = 0; i < draw; ++i)
                state = stepBack (state);

            juce::Random random (static_cast<juce::int64> (state));
            std::vector<float> expected[2] = {std::vector<float> (n), std::vector<float> (n)};
            for (int i = 0; i < n; ++i)
                for (auto& channel : expected)
                    channel[static_cast<size_t> (i)] =
                        RubyConstants::kNoiseInput * (2.0f * random.nextFloat() - 1.0f);

            for (const auto* table : tables)
            {
                SCOPED_TRACE (testing::Message() << table->name << ", value " << top << " at draw " << draw);
                std::int64_t seed = static_cast<std::int64_t> (state);
                std::vector<float> drawn[2] = {std::vector<float> (n), std::vector<float> (n)};
                table->whiteNoise (seed, juce_compat::randomFloatClampedFrom, drawn[0].data(),
                                   drawn[1].data(), n);
                EXPECT_EQ (drawn[0], expected[0]);
                EXPECT_EQ (drawn[1], expected[1]);
                EXPECT_EQ (seed, random.getSeed());
            }
        }
}

// In the engine: the oversampler around either implementation of the model, in every mode.
TEST (BlockEngineInEngine, MatchesThePlainModelInEveryModeAndLayout)
{
    using Implementation = CompressorEngine::ModelImplementation;
    constexpr int blockSize = 512;
    auto settings = ParameterDefinitions::defaultSettings();
    settings.thresholdDb = -30.0f;
    settings.ratio = 6.0f;

    for (const auto channels : {1, 2})
        for (const auto mode : {-1, 0, 1})
        {
            auto input = makeSine (channels, blockSize * 30, 220.0, kRate, 0.9f);
            for (int i = 0; i < input.getNumSamples(); ++i)
                input.applyGain (i, 1, i % 5000 < 2500 ? 1.0f : 0.05f);

            juce::AudioBuffer<float> outputs[2];
            for (const auto implementation : {Implementation::plain, Implementation::vectorBest})
            {
                auto engine = makeEngine (channels, mode, kRate);
                engine->useModelImplementation (implementation);
                outputs[implementation == Implementation::plain ? 0 : 1] =
                    processInBlocks (*engine, settings, input, blockSize);
            }

            // Each output sample sums several model samples through the downsampling filters (about
            // twice their error at most), and the +4.5 dB output stage scales that too.
            EXPECT_LE (maxAbsDifference (outputs[0], outputs[1]), 3.0f * 1.678804f * kFullScaleTolerance)
                << channels << " channel(s), mode " << mode;
        }
}
} // namespace
