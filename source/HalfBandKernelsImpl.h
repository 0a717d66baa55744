// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The kernels of HalfBandKernels.h, written once for any instruction set. Each HalfBandKernels*.cpp
// includes this file and compiles it with its own flags. Everything here sits in an unnamed
// namespace, so no function compiled for one instruction set can stand in for another's when the
// linker merges copies.

#include "HalfBandKernels.h"

#include <xsimd/xsimd.hpp>

#include <utility>

namespace
{
// Arch is a four-lane float batch of the instruction set: the four cascades of a stage (two branches
// of two channels) fill it exactly.
template <class Arch>
struct HalfBandKernelsFor
{
    using Batch = xsimd::batch<float, Arch>;
    using Pairs = xsimd::batch<double, Arch>;
    static_assert (Batch::size == HalfBandLayout::kLanes, "one lane per branch and channel");

    // Lanes 0 and 1 of a, then lanes 0 and 1 of b.
    static Batch lowHalves (const Batch& a, const Batch& b) noexcept
    {
        return xsimd::bitwise_cast<Batch> (
            xsimd::zip_lo (xsimd::bitwise_cast<Pairs> (a), xsimd::bitwise_cast<Pairs> (b)));
    }

    // Lanes 2 and 3 of a, then lanes 2 and 3 of b.
    static Batch highHalves (const Batch& a, const Batch& b) noexcept
    {
        return xsimd::bitwise_cast<Batch> (
            xsimd::zip_hi (xsimd::bitwise_cast<Pairs> (a), xsimd::bitwise_cast<Pairs> (b)));
    }

    static Batch load (const HalfBandLanes& lanes) noexcept { return Batch::load_aligned (lanes.lane); }
    static void save (const Batch& values, HalfBandLanes& lanes) noexcept
    {
        values.store_aligned (lanes.lane);
    }

    // JUCE_SNAP_TO_ZERO: every value within 1e-8 of zero, NaN included, becomes zero.
    static Batch snappedToZero (const Batch& values) noexcept
    {
        const Batch limit (1.0e-8f);
        return xsimd::select ((values < -limit) || (values > limit), values, Batch (0.0f));
    }

    // One stage's allpass cascades, both branches of both channels. The states stay in registers for
    // the whole block: the sections are unrolled at compile time, since with a loop over them every
    // sample's recursion would wait on a store and a load. The coefficients are read from memory as
    // they are used, which costs nothing on the recursion and leaves the registers to the states.
    template <size_t Sections>
    struct Cascade
    {
        explicit Cascade (const HalfBandCascade& source) noexcept
            : coefficients (source.coefficients)
        {
            forEachSection ([&] (auto k) { state[k] = load (source.states[k]); });
        }

        void saveTo (HalfBandCascade& destination, bool snapToZero) const noexcept
        {
            forEachSection (
                [&] (auto k)
                { save (snapToZero ? snappedToZero (state[k]) : state[k], destination.states[k]); });
        }

        // The same arithmetic, in the same order, as JUCE's Oversampling2TimesPolyphaseIIR.
        Batch run (Batch input) noexcept
        {
            forEachSection (
                [&] (auto k)
                {
                    const auto coefficient = load (coefficients[k]);
                    const auto output = coefficient * input + state[k];
                    state[k] = input - coefficient * output;
                    input = output;
                });
            return input;
        }

        template <typename Function>
        static void forEachSection (Function&& function) noexcept
        {
            callInOrder (function, std::make_index_sequence<Sections>());
        }

        template <typename Function, size_t... k>
        static void callInOrder (Function& function, std::index_sequence<k...>) noexcept
        {
            (function (std::integral_constant<size_t, k>()), ...);
        }

        const HalfBandLanes* coefficients;
        Batch state[Sections];
    };

    using Up1 = Cascade<HalfBandLayout::kUpSections[0]>;
    using Up2 = Cascade<HalfBandLayout::kUpSections[1]>;
    using Up3 = Cascade<HalfBandLayout::kUpSections[2]>;
    using Down1 = Cascade<HalfBandLayout::kDownSections[0]>;
    using Down2 = Cascade<HalfBandLayout::kDownSections[1]>;
    using Down3 = Cascade<HalfBandLayout::kDownSections[2]>;

    //==============================================================================================
    // Upsampling. A stage's output { L even, R even, L odd, R odd } is two samples of the higher rate;
    // each becomes the next stage's input in both branches: { L, R, L, R }.

    // Two outputs a and b of the last stage: four consecutive samples of each channel.
    template <bool Stereo>
    static void writeFour (const Batch& a, const Batch& b, float* left, float* right) noexcept
    {
        const auto low = xsimd::zip_lo (a, b);  // a0 b0 a1 b1
        const auto high = xsimd::zip_hi (a, b); // a2 b2 a3 b3
        xsimd::zip_lo (low, high).store_unaligned (left);
        if constexpr (Stereo)
            xsimd::zip_hi (low, high).store_unaligned (right);
    }

    template <bool Stereo>
    static void writeTwo (const Batch& a, float* left, float* right) noexcept
    {
        alignas (16) float lanes[HalfBandLayout::kLanes];
        a.store_aligned (lanes);
        left[0] = lanes[0];
        left[1] = lanes[2];
        if constexpr (Stereo)
        {
            right[0] = lanes[1];
            right[1] = lanes[3];
        }
    }

    template <int Stages, bool Stereo>
    static void upsample (HalfBandFilterState& s, const float* left, const float* right, float* upLeft,
                          float* upRight, int numSamples) noexcept
    {
        constexpr int factor = 1 << Stages;
        Up1 first (s.up[0]);
        Up2 second (s.up[1]);
        Up3 third (s.up[2]);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto l = left[i];
            const auto r = Stereo ? right[i] : 0.0f;
            const auto once = first.run (Batch{l, r, l, r});
            auto* const outLeft = upLeft + i * factor;
            auto* const outRight = Stereo ? upRight + i * factor : nullptr;

            if constexpr (Stages == 1)
            {
                writeTwo<Stereo> (once, outLeft, outRight);
            }
            else
            {
                const auto twiceA = second.run (lowHalves (once, once));
                const auto twiceB = second.run (highHalves (once, once));

                if constexpr (Stages == 2)
                {
                    writeFour<Stereo> (twiceA, twiceB, outLeft, outRight);
                }
                else
                {
                    const auto thriceA = third.run (lowHalves (twiceA, twiceA));
                    const auto thriceB = third.run (highHalves (twiceA, twiceA));
                    const auto thriceC = third.run (lowHalves (twiceB, twiceB));
                    const auto thriceD = third.run (highHalves (twiceB, twiceB));
                    writeFour<Stereo> (thriceA, thriceB, outLeft, outRight);
                    writeFour<Stereo> (thriceC, thriceD, outLeft + 4, Stereo ? outRight + 4 : nullptr);
                }
            }
        }

        first.saveTo (s.up[0], s.snapToZero);
        if constexpr (Stages >= 2)
            second.saveTo (s.up[1], s.snapToZero);
        if constexpr (Stages >= 3)
            third.saveTo (s.up[2], s.snapToZero);
    }

    //==============================================================================================
    // Downsampling. A stage's input { L even, R even, L odd, R odd } is two samples of the higher
    // rate; its cascades give { L direct, R direct, L delayed, R delayed }, and its output is
    // (previous delayed + direct) / 2.

    // Two consecutive runs a and b of a stage and the run before them: the stage's two outputs
    // { L a, R a, L b, R b }, the next stage's input.
    static Batch combineTwo (const Batch& previous, const Batch& a, const Batch& b) noexcept
    {
        return (highHalves (previous, a) + lowHalves (a, b)) * Batch (0.5f);
    }

    template <bool Stereo>
    static Batch readFour (const float* left, const float* right, Batch& second) noexcept
    {
        const auto l = Batch::load_unaligned (left);
        const auto r = Stereo ? Batch::load_unaligned (right) : Batch (0.0f);
        second = xsimd::zip_hi (l, r);
        return xsimd::zip_lo (l, r);
    }

    template <int Stages, bool Stereo, bool Thiran>
    static void downsample (HalfBandFilterState& s, const float* upLeft, const float* upRight, float* left,
                            float* right, int numSamples) noexcept
    {
        constexpr int factor = 1 << Stages;
        Down1 first (s.down[0]);
        Down2 second (s.down[1]);
        Down3 third (s.down[2]);
        auto previous1 = load (s.previousDelayed[0]);
        auto previous2 = load (s.previousDelayed[1]);
        auto previous3 = load (s.previousDelayed[2]);
        const Batch alpha (s.thiranAlpha);
        auto thiranInput = load (s.thiranInput);
        auto thiranOutput = load (s.thiranOutput);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto* const inLeft = upLeft + i * factor;
            const auto* const inRight = Stereo ? upRight + i * factor : nullptr;
            Batch once;

            if constexpr (Stages == 1)
            {
                once = first.run (
                    Batch{inLeft[0], Stereo ? inRight[0] : 0.0f, inLeft[1], Stereo ? inRight[1] : 0.0f});
            }
            else
            {
                Batch twiceInput;

                if constexpr (Stages == 2)
                {
                    Batch inputB;
                    const auto inputA = readFour<Stereo> (inLeft, inRight, inputB);
                    const auto twiceA = second.run (inputA);
                    const auto twiceB = second.run (inputB);
                    twiceInput = combineTwo (previous2, twiceA, twiceB);
                    previous2 = twiceB;
                }
                else
                {
                    Batch inputB, inputD;
                    const auto inputA = readFour<Stereo> (inLeft, inRight, inputB);
                    const auto inputC = readFour<Stereo> (inLeft + 4, Stereo ? inRight + 4 : nullptr, inputD);
                    const auto thriceA = third.run (inputA);
                    const auto thriceB = third.run (inputB);
                    const auto thriceC = third.run (inputC);
                    const auto thriceD = third.run (inputD);
                    const auto twiceA = second.run (combineTwo (previous3, thriceA, thriceB));
                    const auto twiceB = second.run (combineTwo (thriceB, thriceC, thriceD));
                    previous3 = thriceD;
                    twiceInput = combineTwo (previous2, twiceA, twiceB);
                    previous2 = twiceB;
                }

                once = first.run (twiceInput);
            }

            // Lanes 0 and 1: the host-rate sample of each channel.
            auto output = (highHalves (previous1, previous1) + once) * Batch (0.5f);
            previous1 = once;

            if constexpr (Thiran)
            {
                // JUCE's DelayLine with Thiran interpolation at a delay below two samples:
                // previous input + alpha * (input - previous output).
                const auto delayed = thiranInput + alpha * (output - thiranOutput);
                thiranInput = output;
                thiranOutput = delayed;
                output = delayed;
            }

            alignas (16) float lanes[HalfBandLayout::kLanes];
            output.store_aligned (lanes);
            left[i] = lanes[0];
            if constexpr (Stereo)
                right[i] = lanes[1];
        }

        first.saveTo (s.down[0], s.snapToZero);
        save (previous1, s.previousDelayed[0]);
        if constexpr (Stages >= 2)
        {
            second.saveTo (s.down[1], s.snapToZero);
            save (previous2, s.previousDelayed[1]);
        }
        if constexpr (Stages >= 3)
        {
            third.saveTo (s.down[2], s.snapToZero);
            save (previous3, s.previousDelayed[2]);
        }
        save (thiranInput, s.thiranInput);
        save (thiranOutput, s.thiranOutput);
    }

    //==============================================================================================
    template <int Stages>
    static void upsampleStages (HalfBandFilterState& s, const float* left, const float* right, float* upLeft,
                                float* upRight, int numSamples) noexcept
    {
        if (right != nullptr)
            upsample<Stages, true> (s, left, right, upLeft, upRight, numSamples);
        else
            upsample<Stages, false> (s, left, nullptr, upLeft, nullptr, numSamples);
    }

    static void up (HalfBandFilterState& s, int stages, const float* left, const float* right, float* upLeft,
                    float* upRight, int numSamples) noexcept
    {
        switch (stages)
        {
            case 1:
                upsampleStages<1> (s, left, right, upLeft, upRight, numSamples);
                break;
            case 2:
                upsampleStages<2> (s, left, right, upLeft, upRight, numSamples);
                break;
            default:
                upsampleStages<3> (s, left, right, upLeft, upRight, numSamples);
                break;
        }
    }

    template <int Stages, bool Thiran>
    static void downsampleChannels (HalfBandFilterState& s, const float* upLeft, const float* upRight,
                                    float* left, float* right, int numSamples) noexcept
    {
        if (upRight != nullptr)
            downsample<Stages, true, Thiran> (s, upLeft, upRight, left, right, numSamples);
        else
            downsample<Stages, false, Thiran> (s, upLeft, nullptr, left, nullptr, numSamples);
    }

    template <int Stages>
    static void downsampleStages (HalfBandFilterState& s, const float* upLeft, const float* upRight,
                                  float* left, float* right, int numSamples) noexcept
    {
        if (s.thiranEnabled)
            downsampleChannels<Stages, true> (s, upLeft, upRight, left, right, numSamples);
        else
            downsampleChannels<Stages, false> (s, upLeft, upRight, left, right, numSamples);
    }

    static void down (HalfBandFilterState& s, int stages, const float* upLeft, const float* upRight,
                      float* left, float* right, int numSamples) noexcept
    {
        switch (stages)
        {
            case 1:
                downsampleStages<1> (s, upLeft, upRight, left, right, numSamples);
                break;
            case 2:
                downsampleStages<2> (s, upLeft, upRight, left, right, numSamples);
                break;
            default:
                downsampleStages<3> (s, upLeft, upRight, left, right, numSamples);
                break;
        }
    }

    static HalfBandKernelTable table (const char* name) noexcept { return {&up, &down, name}; }
};
} // namespace
