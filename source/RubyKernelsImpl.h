// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The kernels of RubyKernels.h, written once for any instruction set. Each RubyKernels*.cpp includes
// this file and compiles it with its own flags. Everything here sits in an unnamed namespace, so no
// function compiled for one instruction set can stand in for another's when the linker merges copies.

#include "RubyConstants.h"
#include "RubyKernels.h"

#include <xsimd/xsimd.hpp>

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

    static float gainComputer (float* envelopeToGain, float* reductions, int n, float thresholdDb,
                               float ratio) noexcept
    {
        return gainComputerWith (envelopeToGain, reductions, n, Constant{thresholdDb}, Constant{ratio});
    }

    static float gainComputerRamped (float* envelopeToGain, float* reductions, int n,
                                     const float* thresholdDb, const float* ratio) noexcept
    {
        return gainComputerWith (envelopeToGain, reductions, n, PerSample{thresholdDb}, PerSample{ratio});
    }

    // The slope comes from the ratio in each lane as the scalar model works it out, 1 - 1/ratio:
    // division and subtraction round the same in a vector as in a scalar.
    template <class Threshold, class Ratio>
    static float gainComputerWith (float* envelopeToGain, float* reductions, int n, Threshold thresholdDb,
                                   Ratio ratio) noexcept
    {
        using namespace RubyConstants;
        const Batch zero (0.0f);
        const Batch one (1.0f);
        const Batch envelopeFloor (kEnvelopeFloor);
        const Batch levelFloorDb (kLevelFloorDb);
        const Batch toDecibels (kAmplitudeToDecibels);
        const Batch halfKnee (kHalfKneeDb);
        const Batch kneeWidth (kKneeWidthDb);
        const Batch maxReduction (kMaxGainReductionDb);
        const Batch toExponent (kDecibelsToExponent);
        auto sum = zero;

        for (int i = 0; i < n; i += width)
        {
            const auto count = n - i;
            const auto floored = load (envelopeToGain + i, count) + envelopeFloor;
            const auto levelDb = xsimd::select (
                floored > zero, xsimd::max (xsimd::log10 (floored) * toDecibels, levelFloorDb), levelFloorDb);
            const auto over = levelDb - thresholdDb.at (i, count);
            const auto ratioBatch = ratio.at (i, count);
            const auto slope = one - one / ratioBatch;

            const auto depth = (over + halfKnee) / kneeWidth;
            const auto inKnee = slope * depth * depth * halfKnee;
            const auto aboveKnee = over - over / ratioBatch;
            auto reduction =
                xsimd::select (over <= -halfKnee, zero, xsimd::select (over < halfKnee, inKnee, aboveKnee));
            reduction = xsimd::min (xsimd::max (reduction, zero), maxReduction);

            store (reduction, reductions + i, count);
            store (xsimd::exp10 (-reduction * toExponent), envelopeToGain + i, count);
            // Reloading a partial batch zeroes its padding lanes, so only real samples count.
            sum += count >= width ? reduction : load (reductions + i, count);
        }

        return xsimd::hadd (sum);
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

    static void tubeStage (float* samples, const float* gains, const float* noise, int n, float wet,
                           float dry, float makeup, float cubicAmount) noexcept
    {
        tubeStageWith (samples, gains, noise, n, Constant{wet}, Constant{dry}, Constant{makeup}, cubicAmount);
    }

    static void tubeStageRamped (float* samples, const float* gains, const float* noise, int n,
                                 const float* wet, const float* dry, const float* makeup,
                                 float cubicAmount) noexcept
    {
        tubeStageWith (samples, gains, noise, n, PerSample{wet}, PerSample{dry}, PerSample{makeup},
                       cubicAmount);
    }

    template <class Control>
    static void tubeStageWith (float* samples, const float* gains, const float* noise, int n, Control wet,
                               Control dry, Control makeup, float cubicAmount) noexcept
    {
        using namespace RubyConstants;
        const Batch one (1.0f);
        const Batch drive (kTubeDrive);
        const Batch softening (kTubeSoftening);
        const Batch harmonicAmount (kHarmonicAmount);
        const Batch noiseLevel (kNoiseLevel);
        const Batch cubic (cubicAmount);

        for (int i = 0; i < n; i += width)
        {
            const auto count = n - i;
            const auto x = load (samples + i, count);
            const auto t = xsimd::tanh (x * load (gains + i, count) * drive);
            const auto v = t * (one - softening * t * t);
            auto w = v + harmonicAmount * (harmonics (v) - v);
            w = w + noiseLevel * load (noise + i, count);
            const auto y = w * (one - cubic * w * w);
            store ((y * wet.at (i, count) + x * dry.at (i, count)) * makeup.at (i, count), samples + i,
                   count);
        }
    }

    static RubyKernelTable table (const char* name) noexcept
    {
        return {&detectorLevels, &gainComputer, &gainComputerRamped, &tubeStage, &tubeStageRamped, name};
    }
};
} // namespace
