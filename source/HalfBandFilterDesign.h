// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// The filters of JUCE's dsp::Oversampling<float> in filterHalfBandPolyphaseIIR mode at maximum
// quality with integer latency, as the processor builds it: designed by JUCE's own FilterDesign with
// JUCE's settings for each stage (juce_Oversampling.cpp), so that ours are JUCE's to the bit.
namespace HalfBandFilterDesign
{
// The allpass coefficients of one direction of one 2x stage, split into branches the way JUCE's stage
// splits them: the first half (rounded up) runs the even samples, the rest the odd ones.
struct Branches
{
    std::vector<float> direct, delayed;
};

struct Stage
{
    Branches up, down;
};

// stageIndex 0 is the stage at the host rate.
Stage designStage (int stageIndex);

// JUCE's latency of `stages` stages in host samples, before the delay that makes it whole.
float uncompensatedLatency (int stages);

// The fractional delay JUCE adds to make that latency whole: 0 when it is whole already, else within
// [0.618, 1.618).
float integerLatencyDelay (float uncompensated);

// The coefficient of the first-order Thiran allpass through which JUCE's DelayLine delays by that much.
float thiranCoefficient (float delay);
} // namespace HalfBandFilterDesign
