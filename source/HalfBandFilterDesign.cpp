// SPDX-License-Identifier: GPL-3.0-or-later
#include "HalfBandFilterDesign.h"

#include "JuceCompat.h"

#include <cmath>

namespace
{
// JUCE's settings at maximum quality: the first stage's transition bands are half as wide as the
// others', and each further stage asks 10 dB less attenuation.
constexpr float kTransitionWidthUp = 0.10f;
constexpr float kTransitionWidthDown = 0.12f;
constexpr float kFirstStageTransitionScale = 0.5f;
constexpr float kFirstStopbandUpDb = -90.0f;
constexpr float kFirstStopbandDownDb = -75.0f;
constexpr float kStopbandStepDb = 10.0f;

// Below this a Thiran allpass's phase is too far from linear: JUCE adds a whole sample then.
constexpr float kThiranMinimumDelay = 0.618f;

// JUCE keeps the direct branch's sections, then the delayed branch's without its leading unit delay,
// in one list, and its stage takes the last half (rounded down) of that list for the delayed branch.
HalfBandFilterDesign::Branches design (float transitionWidth, float stopbandDb)
{
    const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (
        transitionWidth, stopbandDb);

    std::vector<float> coefficients;
    for (auto* section : structure.directPath)
        coefficients.push_back (section->coefficients[0]);
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        coefficients.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

    const auto split = coefficients.end() - static_cast<long> (coefficients.size() / 2);
    return {{coefficients.begin(), split}, {split, coefficients.end()}};
}
} // namespace

HalfBandFilterDesign::Stage HalfBandFilterDesign::designStage (int stageIndex)
{
    const auto scale = stageIndex == 0 ? kFirstStageTransitionScale : 1.0f;
    const auto step = kStopbandStepDb * static_cast<float> (stageIndex);
    return {design (kTransitionWidthUp * scale, kFirstStopbandUpDb + step),
            design (kTransitionWidthDown * scale, kFirstStopbandDownDb + step)};
}

float HalfBandFilterDesign::uncompensatedLatency (int stages)
{
    // JUCE derives each stage's latency from the phase of the equivalent high-order filter, in code it
    // keeps private; an oversampler with the same stages and no integer latency reports exactly that
    // number, whichever JUCE this is built with.
    const juce::dsp::Oversampling<float> same (1, static_cast<size_t> (stages),
                                               juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                               true, false);
    return same.getLatencyInSamples();
}

float HalfBandFilterDesign::integerLatencyDelay (float uncompensated)
{
    auto delay = 1.0f - (uncompensated - std::floor (uncompensated));
    if (juce_compat::oversamplerDelayIsWhole (delay))
        return 0.0f;
    return delay < kThiranMinimumDelay ? delay + 1.0f : delay;
}

float HalfBandFilterDesign::thiranCoefficient (float delay)
{
    // JUCE's DelayLine moves a whole sample into the fraction when the fraction is short, so a delay
    // below 1.618 always reads the newest sample and the one before it.
    auto whole = static_cast<int> (std::floor (delay));
    auto fraction = delay - static_cast<float> (whole);
    if (fraction < kThiranMinimumDelay && whole >= 1)
    {
        ++fraction;
        --whole;
    }
    jassert (whole == 0);
    return (1.0f - fraction) / (1.0f + fraction);
}
