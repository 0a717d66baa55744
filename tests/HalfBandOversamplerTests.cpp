// SPDX-License-Identifier: GPL-3.0-or-later
#include "CpuFeatures.h"
#include "HalfBandOversampler.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, in the enum's own (global) namespace.
void PrintTo (HalfBandOversampler::Implementation implementation, std::ostream* os);

// Our oversampler against JUCE's dsp::Oversampling<float> as the processor builds it, sample by
// sample: the oversampled block, and the way back down after a clipper has filled the spectrum.
namespace
{
using Implementation = HalfBandOversampler::Implementation;

// Largest difference allowed between our output and JUCE's, in either direction and at any sample.
constexpr float kTolerance = 2.0e-6f;
constexpr int kMaxSlice = 8192; // the processor hands the oversampler at most this many samples
constexpr double kSampleRate = 48000.0;
constexpr int kSegmentSamples = 3000;
constexpr float kClipLevel = 0.8f;

// Builds the reference with half-band polyphase IIR filters at maximum quality and integer
// latency, prepared for kMaxSlice samples; reset() leaves it with zeroed filter states, like a
// fresh HalfBandOversampler.
std::unique_ptr<juce::dsp::Oversampling<float>> makeJuceOversampler (int channels, int stages)
{
    auto oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        static_cast<size_t> (channels), static_cast<size_t> (stages),
        juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    oversampler->initProcessing (static_cast<size_t> (kMaxSlice));
    oversampler->reset();
    return oversampler;
}

//==================================================================================================
// The test signal: full-scale segments of every kind one after another, different in each channel.
struct Segment
{
    const char* name;
    float (*left) (int i);
    float (*right) (int i);
};

float sine (double hz, int i)
{
    return static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * i / kSampleRate));
}

float square (double hz, int i)
{
    return sine (hz, i) >= 0.0f ? 1.0f : -1.0f;
}

// Reads white noise from a fixed table of two segments' worth of values; seed 0 reads the first
// half and seed 1 the second, so the two channels differ but every run sees the same values.
float noise (unsigned int seed, int i)
{
    static const auto table = []
    {
        std::vector<float> values (2 * kSegmentSamples);
        // A fixed seed keeps the signal identical on every run and platform that implements
        // mt19937 to the standard.
        std::mt19937 generator (20240613u);
        std::uniform_real_distribution<float> full (-1.0f, 1.0f);
        for (auto& value : values)
            value = full (generator);
        return values;
    }();
    // Index wraps modulo the table size, so any seed and sample index stays in range.
    return table[static_cast<size_t> ((seed * kSegmentSamples + static_cast<unsigned int> (i)) %
                                      table.size())];
}

// Each entry lasts kSegmentSamples samples, and the index restarts at zero in each segment. In
// "near Nyquist", the right channel alternates ±1, which is exactly the Nyquist frequency at 48
// kHz.
const Segment kSegments[] = {
    {"silence", [] (int) { return 0.0f; }, [] (int) { return 0.0f; }},
    {"sines 100 Hz and 1 kHz", [] (int i) { return sine (100.0, i); },
     [] (int i) { return sine (1000.0, i); }},
    {"sines 10 and 20 kHz", [] (int i) { return sine (10000.0, i); },
     [] (int i) { return sine (20000.0, i); }},
    {"near Nyquist", [] (int i) { return sine (23900.0, i); },
     [] (int i) { return i % 2 == 0 ? 1.0f : -1.0f; }},
    {"noise", [] (int i) { return noise (0, i); }, [] (int i) { return noise (1, i); }},
    {"impulses", [] (int i) { return i % 1000 == 0 ? 1.0f : 0.0f; },
     [] (int i) { return i % 1000 == 500 ? -1.0f : 0.0f; }},
    {"DC", [] (int) { return 1.0f; }, [] (int) { return -1.0f; }},
    {"squares", [] (int i) { return square (440.0, i); }, [] (int i) { return square (3000.0, i); }},
    {"silence after", [] (int) { return 0.0f; }, [] (int) { return 0.0f; }},
};

// Nine segments of 3000 samples give 27000 samples.
constexpr int kSignalSamples = static_cast<int> (std::size (kSegments)) * kSegmentSamples;

// With one channel, only the left function of each segment is used.
juce::AudioBuffer<float> makeSignal (int channels)
{
    juce::AudioBuffer<float> signal (channels, kSignalSamples);
    for (int i = 0; i < kSignalSamples; ++i)
    {
        const auto& segment = kSegments[i / kSegmentSamples];
        signal.setSample (0, i, segment.left (i % kSegmentSamples));
        if (channels > 1)
            signal.setSample (1, i, segment.right (i % kSegmentSamples));
    }
    return signal;
}

// Fills the oversampled spectrum up to its Nyquist, so that the downsampling filters have work to do.
void clip (const juce::dsp::AudioBlock<float>& block)
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            block.getChannelPointer (ch)[i] =
                std::clamp (block.getChannelPointer (ch)[i], -kClipLevel, kClipLevel);
}

//==================================================================================================
// The largest difference seen, and where.
class WorstDifference
{
public:
    explicit WorstDifference (const char* whatDiffers)
        : what (whatDiffers)
    {
    }

    // Compares channel by channel over the length of actual; expected must be at least as long. A
    // NaN on one side only counts as an infinite difference, so it is always reported. The
    // oversampled index is divided by factor to give the host sample; for example, index 100 at
    // factor 4 maps to hostPosition + 25.
    void compare (const juce::dsp::AudioBlock<float>& actual, const juce::dsp::AudioBlock<float>& expected,
                  size_t channels, int hostPosition, int factor)
    {
        for (size_t ch = 0; ch < channels; ++ch)
            for (size_t i = 0; i < actual.getNumSamples(); ++i)
            {
                const auto a = actual.getSample (static_cast<int> (ch), static_cast<int> (i));
                const auto e = expected.getSample (static_cast<int> (ch), static_cast<int> (i));
                const auto difference = std::isnan (a) != std::isnan (e) ? INFINITY : std::abs (a - e);
                if (difference > worst)
                {
                    worst = difference;
                    hostSample = hostPosition + static_cast<int> (i) / factor;
                    channel = static_cast<int> (ch);
                }
            }
    }

    float get() const noexcept { return worst; }

    // The segment index is clamped to the last segment so that a host sample at or past the
    // signal's end still names a segment.
    std::string describe() const
    {
        return std::string (what) + " differs by " + std::to_string (worst) + " in channel " +
               std::to_string (channel) + " at host sample " + std::to_string (hostSample) + " (" +
               kSegments[std::min (hostSample / kSegmentSamples,
                                   static_cast<int> (std::size (kSegments)) - 1)]
                   .name +
               ")";
    }

private:
    const char* what;
    float worst = 0.0f;
    int hostSample = 0, channel = 0;
};

//==================================================================================================
struct Channels
{
    // How many channels the oversamplers are prepared for, and how many the signal actually has.
    int prepared, used;
};

struct Schedule
{
    const char* name;
    std::vector<int> hostBlocks; // repeated until the signal ends; longer ones go in slices of kMaxSlice
};

// GoogleTest uses these overloads to print parameter values readably in failure messages.
void PrintTo (const Channels& channels, std::ostream* os)
{
    *os << channels.used << " of " << channels.prepared << " channels";
}

void PrintTo (const Schedule& schedule, std::ostream* os)
{
    *os << "blocks " << schedule.name;
}

const int kStages[] = {1, 2, 3};
const Channels kChannels[] = {{1, 1}, {2, 2}};
const Implementation kImplementations[] = {Implementation::vectorBaseline, Implementation::vectorAvx2,
                                           Implementation::juce};
// Block sizes cover the smallest sizes, odd sizes, sizes on either side of a power of two, exactly
// kMaxSlice, an irregular sequence that includes empty blocks, and a block longer than kMaxSlice
// that must be sliced.
const Schedule kSchedules[] = {
    {"1", {1}},
    {"2", {2}},
    {"3", {3}},
    {"7", {7}},
    {"64", {64}},
    {"511", {511}},
    {"512", {512}},
    {"8192", {8192}},
    {"varying", {0, 1, 511, 64, 3, 8192, 2, 700, 0, 7, 4096, 513}},
    {"10000InSlices", {10000}},
};

const char* nameOf (Implementation implementation)
{
    switch (implementation)
    {
        case Implementation::vectorBaseline:
            return "baseline";
        case Implementation::vectorAvx2:
            return "avx2";
        case Implementation::juce:
            return "juce";
    }
    return "?";
}

// Slices of the signal in the order the processor would hand them over.
template <typename Function>
void forEachSlice (const Schedule& schedule, int totalSamples, Function&& function)
{
    int position = 0;
    for (size_t block = 0; position < totalSamples; ++block)
    {
        const auto hostBlock =
            std::min (schedule.hostBlocks[block % schedule.hostBlocks.size()], totalSamples - position);
        // The extra condition lets an empty host block enter the loop once; the break after it
        // stops it from looping forever, since start would never pass zero.
        for (int start = 0; start < hostBlock || (hostBlock == 0 && start == 0); start += kMaxSlice)
        {
            function (position + start, std::min (kMaxSlice, hostBlock - start));
            if (hostBlock == 0)
                break;
        }
        position += hostBlock;
    }
}

// GTEST_SKIP only returns from this helper, but it marks the test as skipped, and the caller's
// remaining expectations still run on the baseline path prepare falls back to.
void skipWithoutAvx2 (Implementation implementation)
{
    if (implementation == Implementation::vectorAvx2 && !CpuFeatures::avx2WithFmaUsable())
        GTEST_SKIP() << "this CPU or system cannot run AVX2 with FMA";
}

//==================================================================================================
using Case = std::tuple<int, Channels, Implementation, Schedule>;

class HalfBandOversamplerMatchesJuce : public ::testing::TestWithParam<Case>
{
};

TEST_P (HalfBandOversamplerMatchesJuce, UpAndDownSampleBySample)
{
    const auto& [stages, channels, implementation, schedule] = GetParam();
    skipWithoutAvx2 (implementation);

    HalfBandOversampler ours;
    // The assertion right after this checks that prepare did not substitute another implementation
    // for the one requested.
    ours.prepare (channels.prepared, stages, kMaxSlice, implementation);
    ASSERT_EQ (ours.getImplementation(), implementation);
    auto theirs = makeJuceOversampler (channels.prepared, stages);
    // Equal latency and factor are preconditions for a sample-by-sample comparison; without them
    // every later difference would be meaningless.
    ASSERT_EQ (ours.getLatencyInSamples(), theirs->getLatencyInSamples());
    ASSERT_EQ (ours.getOversamplingFactor(), theirs->getOversamplingFactor());

    const auto factor = static_cast<int> (theirs->getOversamplingFactor());
    const auto used = static_cast<size_t> (channels.used);
    auto ourSignal = makeSignal (channels.used);
    // Each side works in place on its own copy of the same input.
    auto theirSignal = ourSignal;
    WorstDifference upDifference ("the oversampled signal"), downDifference ("the signal downsampled");
    size_t allocations = 0;

    forEachSlice (schedule, kSignalSamples,
                  [&] (int start, int length)
                  {
                      auto ourSlice = juce::dsp::AudioBlock<float> (ourSignal).getSubBlock (
                          static_cast<size_t> (start), static_cast<size_t> (length));
                      auto theirSlice =
                          juce::dsp::AudioBlock<float> (theirSignal)
                              .getSubBlock (static_cast<size_t> (start), static_cast<size_t> (length));

                      juce::dsp::AudioBlock<float> ourUp;
                      {
                          // Only our oversampler is counted; processing must not allocate on any
                          // block size.
                          const ScopedAllocationCounter counter;
                          ourUp = ours.processSamplesUp (ourSlice);
                          allocations += counter.getCount();
                      }
                      // JUCE's oversampler does not take empty blocks (it asserts); ours passes them by.
                      if (length == 0)
                      {
                          EXPECT_EQ (ourUp.getNumSamples(), 0u);
                          // Our down pass is still called on the empty block, to check that it too
                          // accepts an empty block.
                          ours.processSamplesDown (ourSlice);
                          return;
                      }

                      const auto theirUp = theirs->processSamplesUp (theirSlice);
                      ASSERT_EQ (ourUp.getNumChannels(), used);
                      ASSERT_EQ (ourUp.getNumSamples(), theirUp.getNumSamples());
                      // The up output is compared before clipping, so that this shows only the
                      // upsampling filters.
                      upDifference.compare (ourUp, theirUp, used, start, factor);

                      // Both sides get the same clip, so the down comparison measures only the
                      // downsampling filters on a full spectrum.
                      clip (ourUp);
                      clip (theirUp);
                      {
                          const ScopedAllocationCounter counter;
                          ours.processSamplesDown (ourSlice);
                          allocations += counter.getCount();
                      }
                      theirs->processSamplesDown (theirSlice);
                      // Factor 1 here, because the down result is already at the host rate.
                      downDifference.compare (ourSlice, theirSlice, used, start, 1);
                  });

    EXPECT_LE (upDifference.get(), kTolerance) << upDifference.describe();
    EXPECT_LE (downDifference.get(), kTolerance) << downDifference.describe();
    // Summed over every slice, so any allocation anywhere in the run fails the test.
    EXPECT_EQ (allocations, 0u);
}

// Builds names such as "stages2_2of2channels_avx2_blocks512"; schedule names use only letters and
// digits, as test names require.
std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    const auto& [stages, channels, implementation, schedule] = info.param;
    return "stages" + std::to_string (stages) + "_" + std::to_string (channels.used) + "of" +
           std::to_string (channels.prepared) + "channels_" + nameOf (implementation) + "_blocks" +
           schedule.name;
}

INSTANTIATE_TEST_SUITE_P (HalfBand, HalfBandOversamplerMatchesJuce,
                          ::testing::Combine (::testing::ValuesIn (kStages), ::testing::ValuesIn (kChannels),
                                              ::testing::ValuesIn (kImplementations),
                                              ::testing::ValuesIn (kSchedules)),
                          caseName);

//==================================================================================================
using ResetCase = std::tuple<int, Implementation>;

class HalfBandOversamplerReset : public ::testing::TestWithParam<ResetCase>
{
};

// After reset() an oversampler that has run gives, bit for bit, what a new one gives.
TEST_P (HalfBandOversamplerReset, ReturnsToTheFreshState)
{
    const auto& [stages, implementation] = GetParam();
    skipWithoutAvx2 (implementation);

    // The signal is taken by value, so each run processes its own copy and returns it, leaving the
    // caller's buffer untouched.
    const auto run = [] (HalfBandOversampler& oversampler, juce::AudioBuffer<float> signal)
    {
        forEachSlice (Schedule{"512", {512}}, signal.getNumSamples(),
                      [&] (int start, int length)
                      {
                          auto slice = juce::dsp::AudioBlock<float> (signal).getSubBlock (
                              static_cast<size_t> (start), static_cast<size_t> (length));
                          clip (oversampler.processSamplesUp (slice));
                          oversampler.processSamplesDown (slice);
                      });
        return signal;
    };

    const auto signal = makeSignal (2);
    HalfBandOversampler used, fresh;
    used.prepare (2, stages, kMaxSlice, implementation);
    fresh.prepare (2, stages, kMaxSlice, implementation);

    // Stopped in the middle of the noise, where every state is busy.
    auto beforeReset = signal;
    // Truncates to 4.5 segments, 13500 samples, which ends halfway through the noise segment
    // (samples 12000 to 15000).
    beforeReset.setSize (2, 4 * kSegmentSamples + kSegmentSamples / 2, true);
    run (used, beforeReset);
    {
        const ScopedAllocationCounter counter;
        used.reset();
        // reset() must not allocate either.
        EXPECT_EQ (counter.getCount(), 0u);
    }

    const auto afterReset = run (used, signal);
    const auto expected = run (fresh, signal);
    // Exact equality rather than kTolerance: any state left over from the first run would show up
    // as a difference here.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            ASSERT_EQ (afterReset.getSample (ch, i), expected.getSample (ch, i))
                << "channel " << ch << ", sample " << i;
}

std::string resetCaseName (const ::testing::TestParamInfo<ResetCase>& info)
{
    return "stages" + std::to_string (std::get<0> (info.param)) + "_" + nameOf (std::get<1> (info.param));
}

INSTANTIATE_TEST_SUITE_P (HalfBand, HalfBandOversamplerReset,
                          ::testing::Combine (::testing::ValuesIn (kStages),
                                              ::testing::ValuesIn (kImplementations)),
                          resetCaseName);

} // namespace

// Defined outside the anonymous namespace to match the declaration at the top of the file, which
// GoogleTest finds through the enum's namespace.
void PrintTo (HalfBandOversampler::Implementation implementation, std::ostream* os)
{
    *os << nameOf (implementation);
}
