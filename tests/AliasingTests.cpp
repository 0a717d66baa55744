// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessorTestHelpers.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_helpers;

// The tube stage makes harmonics; those above half the host rate must not fold back as tones that
// are not harmonics of the input. That is what the oversampling is for, and each mode is held to
// the aliasing it has: a hot high sine through the processor, and the strongest component of the
// output spectrum that is not a harmonic, relative to the fundamental.
namespace
{
constexpr double kRate = 48000.0;
constexpr int kFftOrder = 15; // 32768 points: 9 kHz falls exactly on bin 6144
constexpr int kFftSize = 1 << kFftOrder;
constexpr double kFrequency = 9000.0;
constexpr float kAmplitude = 0.98855f; // -0.1 dBFS
// Bins on either side of a harmonic that still belong to it: the window's main lobe and the
// compressor's slow gain movement around the tone.
constexpr int kHarmonicWidth = 8;

// Magnitudes in dB of the channel's last kFftSize samples, Blackman-Harris window.
std::vector<double> spectrumDb (const juce::AudioBuffer<float>& audio, int channel)
{
    std::vector<float> data (2 * kFftSize, 0.0f);
    const auto start = audio.getNumSamples() - kFftSize;
    for (int i = 0; i < kFftSize; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * i / kFftSize;
        const auto window = 0.35875 - 0.48829 * std::cos (phase) + 0.14128 * std::cos (2 * phase) -
                            0.01168 * std::cos (3 * phase);
        data[static_cast<size_t> (i)] = static_cast<float> (audio.getSample (channel, start + i) * window);
    }
    juce::dsp::FFT (kFftOrder).performFrequencyOnlyForwardTransform (data.data());

    std::vector<double> decibels (kFftSize / 2);
    for (size_t bin = 0; bin < decibels.size(); ++bin)
        decibels[bin] = 20.0 * std::log10 (std::max (static_cast<double> (data[bin]), 1.0e-20));
    return decibels;
}

// Each mode's limit is its aliasing at the time of writing (-93.7, -100.1 and -115.4 dB) with about
// 2 dB to spare: a change to the filters or the stage that lets more fold back fails here.
struct ModeLimit
{
    int mode;
    double worstAliasDb; // relative to the fundamental
};

class Aliasing : public ::testing::TestWithParam<ModeLimit>
{
};

TEST_P (Aliasing, TheStrongestComponentThatIsNotAHarmonicStaysBelowTheModesLimit)
{
    auto processor = makeProcessor (2, GetParam().mode, kRate, 512);
    const auto output =
        processInBlocks (*processor, makeSine (2, kFftSize + 24000, kFrequency, kRate, kAmplitude), 512);

    const auto spectrum = spectrumDb (output, 0);
    const auto fundamentalBin = static_cast<int> (kFrequency * kFftSize / kRate);
    const auto fundamental = spectrum[static_cast<size_t> (fundamentalBin)];

    double worst = -400.0;
    int worstBin = 0;
    for (int bin = kHarmonicWidth; bin < kFftSize / 2; ++bin)
    {
        const auto nearestHarmonic =
            juce::roundToInt (static_cast<double> (bin) / fundamentalBin) * fundamentalBin;
        if (std::abs (bin - nearestHarmonic) <= kHarmonicWidth)
            continue;
        if (spectrum[static_cast<size_t> (bin)] > worst)
        {
            worst = spectrum[static_cast<size_t> (bin)];
            worstBin = bin;
        }
    }

    const auto aliasDb = worst - fundamental;
    EXPECT_LT (aliasDb, GetParam().worstAliasDb) << "at " << worstBin * kRate / kFftSize << " Hz";
    std::cout << "mode " << GetParam().mode << ": strongest component that is not a harmonic " << aliasDb
              << " dB at " << worstBin * kRate / kFftSize << " Hz\n";
}

INSTANTIATE_TEST_SUITE_P (Modes, Aliasing,
                          ::testing::Values (ModeLimit{-1, -91.0}, ModeLimit{0, -98.0}, ModeLimit{1, -113.0}),
                          [] (const auto& paramInfo)
                          { return "Mode" + std::to_string (paramInfo.param.mode + 1); });
} // namespace
