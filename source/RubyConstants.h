#pragma once

// The numbers of the compressor's sound, shared by the plain per-sample model and the vectorised
// kernels so that both state the same curve.
namespace RubyConstants
{
// Two-sample RMS scale. Deliberately the four-digit literal, not 1/sqrt(2): the sound was tuned with it.
inline constexpr float kRmsScale = 0.7071f;
inline constexpr float kAttackSlowdown = 0.5f;
inline constexpr float kReleaseLevelSpeedup = 0.3f;
// +120 dBFS: far above any real signal, and low enough that squaring it cannot overflow.
inline constexpr float kMaxDetectorPeak = 1.0e6f;
inline constexpr float kEnvelopeFloor = 0.000001f;
inline constexpr float kLevelFloorDb = -100.0f;
inline constexpr float kHalfKneeDb = 3.0f;
inline constexpr float kKneeWidthDb = 2.0f * kHalfKneeDb;
inline constexpr float kMaxGainReductionDb = 60.0f;
inline constexpr float kMakeupMuteBelowDb = -100.0f;
inline constexpr float kMinTimeMs = 1.0f;
inline constexpr float kAmplitudeToDecibels = 20.0f;
inline constexpr float kDecibelsToExponent = 0.05f;

inline constexpr float kNoisePole = 0.98f;
inline constexpr float kNoiseInput = 0.02f;
inline constexpr float kNoiseLevel = 0.00001f;

inline constexpr float kTubeDrive = 1.02f;
inline constexpr float kTubeSoftening = 0.00002f;
inline constexpr float kHarmonicAmount = 0.0001f;
inline constexpr float kSecondHarmonicWeight = 0.8f;
inline constexpr float kThirdHarmonicWeight = 0.2f;
// The harmonic terms are tanh(2v) and tanh(3v).
inline constexpr int kSecondHarmonic = 2;
inline constexpr int kThirdHarmonic = 3;
inline constexpr float kCubicAmount = 0.0008f;
} // namespace RubyConstants
