// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// What one oversampled sample of the model hands to the next: the envelope with its ballistics,
// and the noise floor's two smoothed values.
struct RubyChainState
{
    float envelope = 0.0f;
    float attack = 0.0f;         // the attack coefficient, slowed down
    float release = 0.0f;        // the release coefficient...
    float releaseSpeedup = 0.0f; // ...and its growth with the envelope's level
    float noise[2] = {};
};

// The vector work that finishes a chunk once its envelope is known: the gain computer, then the tube
// stage, mix and makeup of each channel, in place. n == 0 leaves nothing to do.
struct RubyFinishJob
{
    float* envelopeToGain = nullptr; // the envelope in; the linear gain out
    float* reductions = nullptr;     // the gain reduction in dB out
    const float* noise[2] = {};
    float* channels[2] = {}; // the right one null for mono
    int n = 0;

    float thresholdDb = 0.0f, ratio = 1.0f, wet = 1.0f, dry = 0.0f, makeup = 1.0f, cubicAmount = 0.0f;

    // While the controls ramp: their values per sample, which replace the five above.
    struct Ramps
    {
        const float *thresholdDb, *ratio, *wet, *dry, *makeup;
    };
    const Ramps* ramps = nullptr;
};

// The compressor's work as loops over arrays, compiled once per instruction set. Each kernel states
// exactly the arithmetic of the per-sample model (RubyModel); only the transcendental functions
// differ, by a few ULP, because they come from the vector library.
struct RubyKernelTable
{
    // peaks[0] holds the previous slice's last peak on entry; peaks[1..n] receive the linked peaks
    // max(|left|, |right|), bounded for the detector, and levels[0..n-1] the two-sample RMS levels.
    void (*detectorLevels) (const float* left, const float* right, float* peaks, float* levels,
                            int n) noexcept;

    // The noise generator's next 2n draws (juce::Random's nextFloat(), channel 0 first), as each
    // channel's white input to its noise filter: noise0[0..n) and noise1[0..n). nextFloat() keeps
    // its values below 1 by turning those from clampFrom up into 1 - epsilon, and where that starts
    // depends on the JUCE version (juce_compat::randomFloatClampedFrom).
    void (*whiteNoise) (std::int64_t& seed, float clampFrom, float* noise0, float* noise1, int n) noexcept;

    // The envelope and the noise over levels[0..n), one sample after the other (levels become the
    // envelope, and the white inputs in noise0 and noise1 the smoothed noise, in place), and in the same
    // loop, beside that chain, the whole of `finish`: the vector work of the chunk before, whose
    // envelope is known. Returns the sum of the finished chunk's gain reduction in dB.
    float (*chainBeside) (RubyChainState& chain, float* levels, float* noise0, float* noise1, int n,
                          const RubyFinishJob& finish) noexcept;

    const char* name;
};

namespace RubyKernels
{
// The plain SSE2 build on x86-64 (NEON on arm64): runs on every CPU of the architecture.
const RubyKernelTable& baseline() noexcept;

// AVX2 with FMA, or nullptr where this build or this CPU lacks it.
const RubyKernelTable* avx2() noexcept;

// The AVX2 kernels compiled for AVX-512 with VL and DQ: the same 8-lane code with 32 vector
// registers and 64-bit multiplies; nullptr where this build or this CPU lacks them.
const RubyKernelTable* avx512() noexcept;

// The fastest table this CPU runs.
const RubyKernelTable& best() noexcept;

#if OBELON_AVX2_KERNELS
// Built only on x86-64; call it only when the CPU has AVX2 and FMA.
const RubyKernelTable& avx2Table() noexcept;

// Call it only when CpuFeatures::avx512Usable().
const RubyKernelTable& avx512Table() noexcept;
#endif
} // namespace RubyKernels
