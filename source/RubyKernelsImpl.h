// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The kernels of RubyKernels.h, written once for any instruction set. Each RubyKernels*.cpp includes
// this file and compiles it with its own flags. Everything here sits in an unnamed namespace, so no
// function compiled for one instruction set can stand in for another's when the linker merges copies.

#include "RubyConstants.h"
#include "RubyKernels.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__AVX2__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
template <class Arch>
struct RubyKernelsFor
{
    using Batch = xsimd::batch<float, Arch>;
    static constexpr int width = static_cast<int> (Batch::size);

    // The last batch of a run may be partial: it is padded with zeros, which every kernel handles,
    // so that all samples go through the same vector functions.
    static Batch load (const float* source, int count) noexcept
    {
        if (count >= width)
            return Batch::load_unaligned (source);

        alignas (64) float padded[Batch::size] = {};
        for (int i = 0; i < count; ++i)
            padded[i] = source[i];
        return Batch::load_aligned (padded);
    }

    static void store (const Batch& values, float* destination, int count) noexcept
    {
        if (count >= width)
        {
            values.store_unaligned (destination);
            return;
        }

        alignas (64) float padded[Batch::size];
        values.store_aligned (padded);
        for (int i = 0; i < count; ++i)
            destination[i] = padded[i];
    }

    static void detectorLevels (const float* left, const float* right, float* peaks, float* levels,
                                int n) noexcept
    {
        using namespace RubyConstants;
        const Batch maxPeak (kMaxDetectorPeak);

        for (int i = 0; i < n; i += width)
        {
            const auto count = n - i;
            const auto peak = xsimd::min (
                xsimd::max (xsimd::abs (load (left + i, count)), xsimd::abs (load (right + i, count))),
                maxPeak);
            store (peak, peaks + i + 1, count);
        }

        // Each level pairs a peak with the one before it: peaks[] is offset by one for that.
        const Batch rmsScale (kRmsScale);
        for (int i = 0; i < n; i += width)
        {
            const auto count = n - i;
            const auto peak = load (peaks + i + 1, count);
            const auto previous = load (peaks + i, count);
            store (xsimd::sqrt (peak * peak + previous * previous) * rmsScale, levels + i, count);
        }
    }

    // A control value: the same for every sample, or one per sample while it ramps. Both give the
    // same arithmetic, so a ramp that has arrived sounds exactly like the constant.
    struct Constant
    {
        float value;
        Batch at (int, int) const noexcept { return Batch (value); }
    };

    struct PerSample
    {
        const float* values;
        Batch at (int i, int count) const noexcept { return load (values + i, count); }
    };

    // The gain computer for one batch at i: envelopeToGain becomes the linear gain, reductions the
    // gain reduction in dB. Returns the reductions, zero in the padding lanes of a partial batch.
    // The slope comes from the ratio in each lane as the scalar model works it out, 1 - 1/ratio:
    // division and subtraction round the same in a vector as in a scalar.
    template <class Threshold, class Ratio>
    static Batch gainBatch (float* envelopeToGain, float* reductions, int i, int count, Threshold thresholdDb,
                            Ratio ratio) noexcept
    {
        using namespace RubyConstants;
        const Batch zero (0.0f);
        const Batch one (1.0f);
        const Batch halfKnee (kHalfKneeDb);

        const auto floored = load (envelopeToGain + i, count) + Batch (kEnvelopeFloor);
        const auto levelDb = xsimd::select (
            floored > zero,
            xsimd::max (xsimd::log10 (floored) * Batch (kAmplitudeToDecibels), Batch (kLevelFloorDb)),
            Batch (kLevelFloorDb));
        const auto over = levelDb - thresholdDb.at (i, count);
        const auto ratioBatch = ratio.at (i, count);
        const auto slope = one - one / ratioBatch;

        const auto depth = (over + halfKnee) / Batch (kKneeWidthDb);
        const auto inKnee = slope * depth * depth * halfKnee;
        const auto aboveKnee = over - over / ratioBatch;
        auto reduction =
            xsimd::select (over <= -halfKnee, zero, xsimd::select (over < halfKnee, inKnee, aboveKnee));
        reduction = xsimd::min (xsimd::max (reduction, zero), Batch (kMaxGainReductionDb));

        store (reduction, reductions + i, count);
        store (xsimd::exp10 (-reduction * Batch (kDecibelsToExponent)), envelopeToGain + i, count);
        // Reloading a partial batch zeroes its padding lanes, so only real samples count.
        return count >= width ? reduction : load (reductions + i, count);
    }

    // tanh(2v) and tanh(3v) follow from T = tanh(v) by exact identities,
    //     tanh(2v) = 2T / (1 + T^2),    tanh(3v) = T (3 + T^2) / (1 + 3T^2),
    // so one vector tanh serves both harmonic terms. Their rounding is scaled by the harmonic amount
    // (1e-4) before it reaches the output, far below the output's own float rounding.
    static_assert (RubyConstants::kSecondHarmonic == 2 && RubyConstants::kThirdHarmonic == 3,
                   "the identities below are those of tanh(2v) and tanh(3v)");

    static Batch harmonics (const Batch& v) noexcept
    {
        using namespace RubyConstants;
        const Batch one (1.0f);
        const Batch two (2.0f);
        const Batch three (3.0f);
        const auto tanhV = xsimd::tanh (v);
        const auto squared = tanhV * tanhV;
        const auto secondDenominator = one + squared;
        const auto thirdDenominator = one + three * squared;
        const auto second = two * tanhV * thirdDenominator;
        const auto third = tanhV * (three + squared) * secondDenominator;
        return (Batch (kSecondHarmonicWeight) * second + Batch (kThirdHarmonicWeight) * third) /
               (secondDenominator * thirdDenominator);
    }

    // The tube stage, mix and makeup of one channel's batch at i, in place.
    template <class Control>
    static void tubeBatch (float* samples, const float* gains, const float* noise, int i, int count,
                           Control wet, Control dry, Control makeup, float cubicAmount) noexcept
    {
        using namespace RubyConstants;
        const Batch one (1.0f);
        const Batch cubic (cubicAmount);

        const auto x = load (samples + i, count);
        const auto t = xsimd::tanh (x * load (gains + i, count) * Batch (kTubeDrive));
        const auto v = t * (one - Batch (kTubeSoftening) * t * t);
        auto w = v + Batch (kHarmonicAmount) * (harmonics (v) - v);
        w = w + Batch (kNoiseLevel) * load (noise + i, count);
        const auto y = w * (one - cubic * w * w);
        store ((y * wet.at (i, count) + x * dry.at (i, count)) * makeup.at (i, count), samples + i, count);
    }

    //==============================================================================================
    // The chain: the envelope and the noise, which depend on the sample before.

    // juce::Random's generator (a 48-bit linear congruential one) and its nextFloat(), restated so
    // that its values can be drawn many at a time, off the chain.
    struct NoiseGenerator
    {
        static constexpr std::uint64_t multiplier = 0x5deece66dULL;
        static constexpr std::uint64_t increment = 11;
        static constexpr std::uint64_t mask = 0xffffffffffffULL;

        std::uint64_t seed;

        static constexpr std::uint64_t next (std::uint64_t state) noexcept
        {
            return (state * multiplier + increment) & mask;
        }

        // The multiplier and increment that take the generator `steps` draws ahead at once.
        static constexpr std::uint64_t jumpMultiplier (int steps) noexcept
        {
            std::uint64_t m = 1;
            for (int i = 0; i < steps; ++i)
                m = (m * multiplier) & mask;
            return m;
        }

        static constexpr std::uint64_t jumpIncrement (int steps) noexcept
        {
            std::uint64_t c = 0;
            for (int i = 0; i < steps; ++i)
                c = next (c);
            return c;
        }

        // nextFloat()'s value of a state, mapped to [-1, 1) as the model uses it, and scaled into
        // the noise filter. Values from clampFrom up become 1 - epsilon (RubyKernelTable::whiteNoise).
        static float filterInput (std::uint64_t state, float clampFrom) noexcept
        {
            auto value = static_cast<float> (static_cast<std::uint32_t> (state >> 16)) / 4294967296.0f;
            value = value >= clampFrom ? 1.0f - std::numeric_limits<float>::epsilon() : value;
            return RubyConstants::kNoiseInput * (2.0f * value - 1.0f);
        }
    };

#if defined(__AVX2__)
    // Four generators a fixed number of draws apart, one per 64-bit lane, jumping ahead together.
    // AVX2 multiplies only 32-bit halves: the 48-bit product comes from three of those, where
    // AVX-512 DQ has a 64-bit multiply.
    template <int Steps>
    static __m256i jumpAhead (__m256i states) noexcept
    {
        constexpr auto m = NoiseGenerator::jumpMultiplier (Steps);
        constexpr auto c = NoiseGenerator::jumpIncrement (Steps);
#if defined(__AVX512DQ__) && defined(__AVX512VL__)
        const auto product = _mm256_mullo_epi64 (states, _mm256_set1_epi64x (static_cast<long long> (m)));
#else
        const auto mLow = _mm256_set1_epi64x (static_cast<long long> (m & 0xffffffffULL));
        const auto mHigh = _mm256_set1_epi64x (static_cast<long long> (m >> 32));
        const auto low = _mm256_mul_epu32 (states, mLow);
        const auto cross = _mm256_add_epi64 (_mm256_mul_epu32 (_mm256_srli_epi64 (states, 32), mLow),
                                             _mm256_mul_epu32 (states, mHigh));
        const auto product = _mm256_add_epi64 (low, _mm256_slli_epi64 (cross, 32));
#endif
        return _mm256_and_si256 (_mm256_add_epi64 (product, _mm256_set1_epi64x (static_cast<long long> (c))),
                                 _mm256_set1_epi64x (static_cast<long long> (NoiseGenerator::mask)));
    }

    // filterInput() of eight states, four in each vector, in order.
    static __m256 filterInputs (__m256i first, __m256i second, float clampFrom) noexcept
    {
        const auto lowHalves = _mm256_setr_epi32 (0, 2, 4, 6, 1, 3, 5, 7);
        const auto a = _mm256_permutevar8x32_epi32 (_mm256_srli_epi64 (first, 16), lowHalves);
        const auto b = _mm256_permutevar8x32_epi32 (_mm256_srli_epi64 (second, 16), lowHalves);
        const auto bits = _mm256_permute2x128_si256 (a, b, 0x20);
        // Unsigned 32-bit to float, rounded once: both halves convert exactly, and so does their scaled
        // sum up to the final addition.
        const auto high = _mm256_cvtepi32_ps (_mm256_srli_epi32 (bits, 16));
        const auto low = _mm256_cvtepi32_ps (_mm256_and_si256 (bits, _mm256_set1_epi32 (0xffff)));
        auto value = _mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (high, _mm256_set1_ps (65536.0f)), low),
                                    _mm256_set1_ps (1.0f / 4294967296.0f));
        const auto one = _mm256_set1_ps (1.0f);
        value = _mm256_blendv_ps (value, _mm256_set1_ps (1.0f - std::numeric_limits<float>::epsilon()),
                                  _mm256_cmp_ps (value, _mm256_set1_ps (clampFrom), _CMP_GE_OQ));
        const auto white = _mm256_sub_ps (_mm256_mul_ps (_mm256_set1_ps (2.0f), value), one);
        return _mm256_mul_ps (_mm256_set1_ps (RubyConstants::kNoiseInput), white);
    }

    // Four generators per vector of seeds; one batch of eight samples uses two vectors per channel.
    using SeedLanes = __m256i;
    static constexpr int seedsPerLanes = 4;

    // Every other draw from draws[first], one per lane.
    static SeedLanes everyOther (const std::uint64_t* draws, int first) noexcept
    {
        return _mm256_setr_epi64x (
            static_cast<long long> (draws[first]), static_cast<long long> (draws[first + 2]),
            static_cast<long long> (draws[first + 4]), static_cast<long long> (draws[first + 6]));
    }

    static void storeFilterInputs (float* destination, SeedLanes first, SeedLanes second,
                                   float clampFrom) noexcept
    {
        _mm256_storeu_ps (destination, filterInputs (first, second, clampFrom));
    }

    static std::uint64_t lastSeed (SeedLanes seeds) noexcept
    {
        return static_cast<std::uint64_t> (_mm256_extract_epi64 (seeds, 3));
    }
#elif defined(__SSE2__)
    // The same with two generators per vector, as SSE2 multiplies 32-bit halves of two 64-bit lanes.
    template <int Steps>
    static __m128i jumpAhead (__m128i states) noexcept
    {
        constexpr auto m = NoiseGenerator::jumpMultiplier (Steps);
        constexpr auto c = NoiseGenerator::jumpIncrement (Steps);
        const auto mLow = _mm_set1_epi64x (static_cast<long long> (m & 0xffffffffULL));
        const auto mHigh = _mm_set1_epi64x (static_cast<long long> (m >> 32));
        const auto low = _mm_mul_epu32 (states, mLow);
        const auto cross =
            _mm_add_epi64 (_mm_mul_epu32 (_mm_srli_epi64 (states, 32), mLow), _mm_mul_epu32 (states, mHigh));
        const auto product = _mm_add_epi64 (low, _mm_slli_epi64 (cross, 32));
        return _mm_and_si128 (_mm_add_epi64 (product, _mm_set1_epi64x (static_cast<long long> (c))),
                              _mm_set1_epi64x (static_cast<long long> (NoiseGenerator::mask)));
    }

    static __m128 filterInputs (__m128i first, __m128i second, float clampFrom) noexcept
    {
        const auto a = _mm_shuffle_epi32 (_mm_srli_epi64 (first, 16), _MM_SHUFFLE (3, 1, 2, 0));
        const auto b = _mm_shuffle_epi32 (_mm_srli_epi64 (second, 16), _MM_SHUFFLE (3, 1, 2, 0));
        const auto bits = _mm_unpacklo_epi64 (a, b);
        const auto high = _mm_cvtepi32_ps (_mm_srli_epi32 (bits, 16));
        const auto low = _mm_cvtepi32_ps (_mm_and_si128 (bits, _mm_set1_epi32 (0xffff)));
        auto value = _mm_mul_ps (_mm_add_ps (_mm_mul_ps (high, _mm_set1_ps (65536.0f)), low),
                                 _mm_set1_ps (1.0f / 4294967296.0f));
        const auto one = _mm_set1_ps (1.0f);
        const auto clamped = _mm_cmpge_ps (value, _mm_set1_ps (clampFrom));
        value = _mm_or_ps (_mm_and_ps (clamped, _mm_set1_ps (1.0f - std::numeric_limits<float>::epsilon())),
                           _mm_andnot_ps (clamped, value));
        const auto white = _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (2.0f), value), one);
        return _mm_mul_ps (_mm_set1_ps (RubyConstants::kNoiseInput), white);
    }

    using SeedLanes = __m128i;
    static constexpr int seedsPerLanes = 2;

    static SeedLanes everyOther (const std::uint64_t* draws, int first) noexcept
    {
        return _mm_set_epi64x (static_cast<long long> (draws[first + 2]),
                               static_cast<long long> (draws[first]));
    }

    static void storeFilterInputs (float* destination, SeedLanes first, SeedLanes second,
                                   float clampFrom) noexcept
    {
        _mm_storeu_ps (destination, filterInputs (first, second, clampFrom));
    }

    static std::uint64_t lastSeed (SeedLanes seeds) noexcept
    {
        return static_cast<std::uint64_t> (_mm_cvtsi128_si64 (_mm_unpackhi_epi64 (seeds, seeds)));
    }
#endif

#if defined(__SSE2__)
    // Whole batches of samples, two vectors of seeds per channel each: channel 0's on the odd draws
    // (the first, the third...), channel 1's on the even ones. Returns how many samples it filled.
    static int whiteNoiseBatches (NoiseGenerator& generator, float clampFrom, float* noise0, float* noise1,
                                  int n) noexcept
    {
        constexpr int samplesPerBatch = 2 * seedsPerLanes;
        const auto batches = n / samplesPerBatch;
        if (batches == 0)
            return 0;

        std::uint64_t draws[2 * samplesPerBatch];
        auto state = generator.seed;
        for (auto& draw : draws)
            draw = state = NoiseGenerator::next (state);

        auto channel0Low = everyOther (draws, 0), channel0High = everyOther (draws, samplesPerBatch);
        auto channel1Low = everyOther (draws, 1), channel1High = everyOther (draws, samplesPerBatch + 1);
        auto last = channel1High;

        for (int b = 0; b < batches; ++b)
        {
            storeFilterInputs (noise0 + b * samplesPerBatch, channel0Low, channel0High, clampFrom);
            storeFilterInputs (noise1 + b * samplesPerBatch, channel1Low, channel1High, clampFrom);
            last = channel1High;
            channel0Low = jumpAhead<2 * samplesPerBatch> (channel0Low);
            channel0High = jumpAhead<2 * samplesPerBatch> (channel0High);
            channel1Low = jumpAhead<2 * samplesPerBatch> (channel1Low);
            channel1High = jumpAhead<2 * samplesPerBatch> (channel1High);
        }

        generator.seed = lastSeed (last);
        return batches * samplesPerBatch;
    }
#endif

    static void whiteNoise (std::int64_t& seed, float clampFrom, float* noise0, float* noise1, int n) noexcept
    {
        NoiseGenerator generator{static_cast<std::uint64_t> (seed)};
        int i = 0;
#if defined(__SSE2__)
        i = whiteNoiseBatches (generator, clampFrom, noise0, noise1, n);
#endif
        for (; i < n; ++i)
        {
            generator.seed = NoiseGenerator::next (generator.seed);
            noise0[i] = NoiseGenerator::filterInput (generator.seed, clampFrom);
            generator.seed = NoiseGenerator::next (generator.seed);
            noise1[i] = NoiseGenerator::filterInput (generator.seed, clampFrom);
        }
        seed = static_cast<std::int64_t> (generator.seed);
    }

    // Out of line, so that the compiler tests for a non-finite envelope with a branch, which is never
    // taken in practice and costs the envelope's chain nothing, rather than with a select inside it.
    [[gnu::cold, gnu::noinline]] static float restartedEnvelope() noexcept
    {
        return 0.0f;
    }

    // The envelope's step towards the level, with attack or release by the level's side of it.
    // Attack or release changes from one oversampled sample to the next whenever the level crosses
    // the envelope, so a branch here is mispredicted often, and it costs more than the whole step:
    // on x86 the choice is a mask, and the envelope stays in the low lane of a vector register, so
    // that neither the mask nor the arithmetic waits on moves between scalar and vector form. The
    // arithmetic is the scalar model's, operation for operation.
    class EnvelopeFollower
    {
    public:
        explicit EnvelopeFollower (float initial) noexcept
            : value (fromScalar (initial))
        {
        }

        float get() const noexcept { return toScalar (value); }

        float step (float level, float attack, float release, float releaseSpeedup) noexcept
        {
#if defined(__SSE2__)
            const auto in = _mm_set_ss (level);
            const auto released =
                _mm_add_ss (_mm_mul_ss (value, _mm_set_ss (releaseSpeedup)), _mm_set_ss (release));
            const auto rising = _mm_cmpgt_ss (in, value);
            const auto k =
                _mm_or_ps (_mm_and_ps (rising, _mm_set_ss (attack)), _mm_andnot_ps (rising, released));
            value = _mm_add_ss (value, _mm_mul_ss (k, _mm_sub_ss (in, value)));
#else
            const auto k = level > value ? attack : value * releaseSpeedup + release;
            value += k * (level - value);
#endif
            if (!std::isfinite (toScalar (value)))
                value = fromScalar (restartedEnvelope());
            return toScalar (value);
        }

    private:
#if defined(__SSE2__)
        using Lane = __m128;
        static Lane fromScalar (float x) noexcept
        {
            return _mm_set_ss (x);
        }
        static float toScalar (Lane x) noexcept
        {
            return _mm_cvtss_f32 (x);
        }
#else
        using Lane = float;
        static Lane fromScalar (float x) noexcept
        {
            return x;
        }
        static float toScalar (Lane x) noexcept
        {
            return x;
        }
#endif
        Lane value;
    };

    // The chain's state in registers for a whole chunk.
    struct Chain
    {
        explicit Chain (const RubyChainState& s) noexcept
            : envelope (s.envelope)
            , attack (s.attack)
            , release (s.release)
            , releaseSpeedup (s.releaseSpeedup)
            , noise0 (s.noise[0])
            , noise1 (s.noise[1])
        {
        }

        void saveTo (RubyChainState& s) const noexcept
        {
            s.envelope = envelope.get();
            s.noise[0] = noise0;
            s.noise[1] = noise1;
        }

        // One oversampled sample: the level becomes the envelope, as RubyModel::updateDetector
        // states it, and each channel's noise takes one step, as RubyModel::advanceNoise does, from
        // its scaled white input (whiteNoise()) to the smoothed value, in place.
        void step (float* levels, float* noise0Values, float* noise1Values, int i) noexcept
        {
            levels[i] = envelope.step (levels[i], attack, release, releaseSpeedup);

            using namespace RubyConstants;
            noise0 = kNoisePole * noise0 + noise0Values[i];
            noise1 = kNoisePole * noise1 + noise1Values[i];
            noise0Values[i] = noise0;
            noise1Values[i] = noise1;
        }

        EnvelopeFollower envelope;
        float attack, release, releaseSpeedup, noise0, noise1;
    };

    // Where the chain stands in its chunk.
    struct ChainCursor
    {
        Chain chain;
        float* levels;
        float* noise0;
        float* noise1;
        int position = 0;
        int end = 0;

        void advance (int steps) noexcept
        {
            auto local = chain;
            const auto stop = std::min (position + steps, end);
            for (int j = position; j < stop; ++j)
                local.step (levels, noise0, noise1, j);
            position = stop;
            chain = local;
        }
    };

    static float chainBeside (RubyChainState& state, float* levels, float* noise0, float* noise1, int n,
                              const RubyFinishJob& finish) noexcept
    {
        if (finish.ramps == nullptr)
            return chainBesideWith (state, levels, noise0, noise1, n, finish, Constant{finish.thresholdDb},
                                    Constant{finish.ratio}, Constant{finish.wet}, Constant{finish.dry},
                                    Constant{finish.makeup});

        const auto& r = *finish.ramps;
        return chainBesideWith (state, levels, noise0, noise1, n, finish, PerSample{r.thresholdDb},
                                PerSample{r.ratio}, PerSample{r.wet}, PerSample{r.dry}, PerSample{r.makeup});
    }

    // The finishing work runs as a loop per function (the gain computer, then each channel's tube
    // stage), each with the registers to itself, and each turn of these loops also takes a few steps
    // along the chain. The two share no data, so the processor runs the vector work in the time the
    // chain waits on its own latency, rather than after it.
    template <class Threshold, class Ratio, class Control>
    static float chainBesideWith (RubyChainState& state, float* levels, float* noise0, float* noise1, int n,
                                  const RubyFinishJob& finish, Threshold thresholdDb, Ratio ratio,
                                  Control wet, Control dry, Control makeup) noexcept
    {
        ChainCursor cursor{Chain (state), levels, noise0, noise1, 0, n};
        const auto batches = (finish.n + width - 1) / width;
        const auto loops =
            1 + (finish.channels[0] != nullptr ? 1 : 0) + (finish.channels[1] != nullptr ? 1 : 0);
        const auto stepsPerTurn = batches > 0 ? (n + batches * loops - 1) / (batches * loops) : n;

        Batch sum (0.0f);
        for (int i = 0; i < finish.n; i += width)
        {
            cursor.advance (stepsPerTurn);
            sum += gainBatch (finish.envelopeToGain, finish.reductions, i, finish.n - i, thresholdDb, ratio);
        }

        for (size_t ch = 0; ch < 2; ++ch)
            if (auto* channel = finish.channels[ch])
                for (int i = 0; i < finish.n; i += width)
                {
                    cursor.advance (stepsPerTurn);
                    tubeBatch (channel, finish.envelopeToGain, finish.noise[ch], i, finish.n - i, wet, dry,
                               makeup, finish.cubicAmount);
                }

        cursor.advance (n);
        cursor.chain.saveTo (state);
        return xsimd::hadd (sum);
    }

    static RubyKernelTable table (const char* name) noexcept
    {
        return {&detectorLevels, &whiteNoise, &chainBeside, name};
    }
};
} // namespace
