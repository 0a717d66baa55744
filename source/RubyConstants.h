// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The numbers of the compressor's sound, shared by the plain per-sample model and the vectorised
// kernels so that both state the same curve.
namespace RubyConstants
{
// --- The detector ---------------------------------------------------------------------------
// Two-sample RMS scale. Deliberately the four-digit literal, not 1/sqrt(2): the sound was tuned with it.
inline constexpr float kRmsScale = 0.7071f;
// The attack runs at half the speed its time constant gives: a softer grab on transients.
inline constexpr float kAttackSlowdown = 0.5f;
// The release speeds up with the envelope's level, (1 + 0.3 x envelope) times: loud passages
// recover faster, as a valve compressor's programme-dependent release does.
inline constexpr float kReleaseLevelSpeedup = 0.3f;
// +120 dBFS: far above any real signal, and low enough that squaring it cannot overflow.
inline constexpr float kMaxDetectorPeak = 1.0e6f;
// Added to the envelope before its logarithm (-120 dB), so silence reads as a level, not as -inf.
inline constexpr float kEnvelopeFloor = 0.000001f;
// The lowest level the gain computer sees; far below any threshold the host can set.
inline constexpr float kLevelFloorDb = -100.0f;

// --- The gain computer ----------------------------------------------------------------------
// A soft knee 6 dB wide, centred on the threshold: quadratic within it, the ratio's line above.
inline constexpr float kHalfKneeDb = 3.0f;
inline constexpr float kKneeWidthDb = 2.0f * kHalfKneeDb;
// The most the gain can come down, and what the meter's scale ends at.
inline constexpr float kMaxGainReductionDb = 60.0f;
// Makeup at or below this is silence, not a gain of 10^-5.
inline constexpr float kMakeupMuteBelowDb = -100.0f;
// Attack and release shorter than 1 ms are held at 1 ms: the coefficient would leave the envelope
// nothing to smooth.
inline constexpr float kMinTimeMs = 1.0f;
inline constexpr float kAmplitudeToDecibels = 20.0f;
inline constexpr float kDecibelsToExponent = 0.05f;

// --- The tube's noise ------------------------------------------------------------------------
// White noise through a one-pole low-pass (pole 0.98, input 0.02), added at 1e-5: a faint, dark
// hiss about -120 dBFS RMS, present only in the wet signal.
inline constexpr float kNoisePole = 0.98f;
inline constexpr float kNoiseInput = 0.02f;
inline constexpr float kNoiseLevel = 0.00001f;

// --- The tube stage --------------------------------------------------------------------------
// tanh saturation of the compressed signal driven 2 % hot, softened a touch above its knee...
inline constexpr float kTubeDrive = 1.02f;
inline constexpr float kTubeSoftening = 0.00002f;
// ...a trace (1e-4) of second and third harmonics, mostly second, as a triode gives...
inline constexpr float kHarmonicAmount = 0.0001f;
inline constexpr float kSecondHarmonicWeight = 0.8f;
inline constexpr float kThirdHarmonicWeight = 0.2f;
// The harmonic terms are tanh(2v) and tanh(3v).
inline constexpr int kSecondHarmonic = 2;
inline constexpr int kThirdHarmonic = 3;
// ...and a gentle cubic rounding of the result, w (1 - 0.0008 w^2), the last colour before the mix.
inline constexpr float kCubicAmount = 0.0008f;
} // namespace RubyConstants
