// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// The oversampler's half-band filters as vector kernels, compiled once per instruction set.
//
// Each 2x stage is JUCE's polyphase IIR half-band filter: two cascades of first-order allpass
// sections (the direct and the delayed branch) running at the lower of the stage's two rates. The
// kernels hold both branches of both channels side by side in one four-lane group,
// { left direct, right direct, left delayed, right delayed }, so that one vector instruction advances
// all four cascades, and they run every stage of a block's samples in one pass. Each section keeps
// JUCE's arithmetic, output = a * input + state and state = input - a * output, unfused, so the
// results are JUCE's to the bit.
namespace HalfBandLayout
{
constexpr int kLanes = 4;
constexpr int kMaxStages = 3;

// The allpass sections per branch each kernel is compiled for, by stage (the first at the host rate):
// the direct branches of JUCE's maximum-quality designs. A branch with fewer sections is padded with
// sections of coefficient 1, which pass their input on unchanged.
constexpr size_t kUpSections[kMaxStages] = {4, 3, 2};
constexpr size_t kDownSections[kMaxStages] = {3, 2, 2};
constexpr size_t kMaxSections = 4;
} // namespace HalfBandLayout

// One value per lane, in the lane order above.
struct alignas (16) HalfBandLanes
{
    float lane[HalfBandLayout::kLanes];
};

// One stage's two branches, for both channels.
struct HalfBandCascade
{
    HalfBandLanes coefficients[HalfBandLayout::kMaxSections];
    HalfBandLanes states[HalfBandLayout::kMaxSections];
};

// Everything the kernels read and update: a plain value, so that copying a fresh one resets it.
struct HalfBandFilterState
{
    HalfBandCascade up[HalfBandLayout::kMaxStages];
    HalfBandCascade down[HalfBandLayout::kMaxStages];

    // Each downsampling stage adds its delayed branch's previous output (lanes 2 and 3) to the
    // direct branch's current one.
    HalfBandLanes previousDelayed[HalfBandLayout::kMaxStages];

    // Like JUCE's oversampler with JUCE_DSP_ENABLE_SNAP_TO_ZERO (on by default), clear the allpass
    // states within 1e-8 of zero at the end of each block, so that denormals cannot build up.
    bool snapToZero = true;

    // The first-order Thiran allpass that makes the latency whole, on the host-rate output: its
    // previous input and output (lanes 0 and 1, left and right) and its coefficient.
    bool thiranEnabled = false;
    float thiranAlpha = 0.0f;
    HalfBandLanes thiranInput;
    HalfBandLanes thiranOutput;
};

struct HalfBandKernelTable
{
    // numSamples host samples of `left` (and `right`; nullptr for mono) through `stages` 2x stages,
    // into numSamples << stages samples of `upLeft` (and `upRight`).
    void (*up) (HalfBandFilterState& state, int stages, const float* left, const float* right, float* upLeft,
                float* upRight, int numSamples) noexcept;

    // The way back: numSamples << stages samples of `upLeft` (and `upRight`; nullptr for mono) into
    // numSamples host samples of `left` (and `right`), through the Thiran delay when it is enabled.
    void (*down) (HalfBandFilterState& state, int stages, const float* upLeft, const float* upRight,
                  float* left, float* right, int numSamples) noexcept;

    const char* name;
};

namespace HalfBandKernels
{
// The plain SSE2 build on x86-64 (NEON on arm64): runs on every CPU of the architecture.
const HalfBandKernelTable& baseline() noexcept;

// AVX2 with FMA, or nullptr where this build or this CPU lacks it.
const HalfBandKernelTable* avx2() noexcept;

#if OBELON_AVX2_KERNELS
// Built only on x86-64; call it only when CpuFeatures::avx2WithFmaUsable().
const HalfBandKernelTable& avx2Table() noexcept;
#endif
} // namespace HalfBandKernels
