// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The compressor's sample-independent work as loops over arrays, compiled once per instruction set.
// Each kernel states exactly the arithmetic of the per-sample model (RubyModel); only the
// transcendental functions differ, by a few ULP, because they come from the vector library.
struct RubyKernelTable
{
    // peaks[0] holds the previous slice's last peak on entry; peaks[1..n] receive the linked peaks
    // max(|left|, |right|), bounded for the detector, and levels[0..n-1] the two-sample RMS levels.
    void (*detectorLevels) (const float* left, const float* right, float* peaks, float* levels,
                            int n) noexcept;

    // From the envelope, in place: envelopeToGain[i] becomes the linear gain, reductions[i] the gain
    // reduction in dB. Returns the sum of the reductions.
    float (*gainComputer) (float* envelopeToGain, float* reductions, int n, float thresholdDb,
                           float ratio) noexcept;
    // The same with a threshold and a ratio per sample, while they ramp.
    float (*gainComputerRamped) (float* envelopeToGain, float* reductions, int n, const float* thresholdDb,
                                 const float* ratio) noexcept;

    // The tube stage, mix and makeup for one channel, in place.
    void (*tubeStage) (float* samples, const float* gains, const float* noise, int n, float wet, float dry,
                       float makeup, float cubicAmount) noexcept;
    // The same with the mix and makeup gains per sample, while they ramp.
    void (*tubeStageRamped) (float* samples, const float* gains, const float* noise, int n, const float* wet,
                             const float* dry, const float* makeup, float cubicAmount) noexcept;

    const char* name;
};

namespace RubyKernels
{
// The plain SSE2 build on x86-64 (NEON on arm64): runs on every CPU of the architecture.
const RubyKernelTable& baseline() noexcept;

// AVX2 with FMA, or nullptr where this build or this CPU lacks it.
const RubyKernelTable* avx2() noexcept;

// The fastest table this CPU runs.
const RubyKernelTable& best() noexcept;

#if OBELON_AVX2_KERNELS
// Built only on x86-64; call it only when the CPU has AVX2 and FMA.
const RubyKernelTable& avx2Table() noexcept;
#endif
} // namespace RubyKernels
