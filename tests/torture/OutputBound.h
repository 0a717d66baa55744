// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <deque>
#include <limits>

// The largest output level the compressor's model can produce, from what the host knows: the
// input it sent and the makeup and mix it set. Per block, the plug-in's output has to stay below
//
//     max (P, outputGain * M * (W * yMax * downL1 + D * P * upL1 * downL1))
//
// P: the largest finite input sample over the last `ringingSamples` (the processor replaces
//    non-finite samples; a bypass, or the dry share of a crossfade, passes the input on as it is).
// M, W, D: the largest makeup gain, wet share and dry share the ramps can have held over the same
//    time, the ramps' 20 ms included.
// yMax: the tube stage's largest level (its tanh saturates at 1; the harmonics, the softening and
//    the noise floor add less than 1e-3).
// upL1, downL1: the oversampling filters' worst-case gains, the sums of the magnitudes of their
//    impulse responses, measured on JUCE's steep half-band IIR filters with integer latency (the
//    processor's) for 1, 2 and 3 stages: up 3.77, 3.88, 3.95 at the worst output phase; down 3.23,
//    3.10, 3.22 over all input phases. Their ringing is long: a 1e30 impulse through both stays
//    above 1e-6 for 1216 host samples at most, so older input counts for nothing after 4096.
//
// The output may pass that by the rounding of the processor's fades, a * (1 - s) + b * s, into and
// out of bypass and from one mode's path to the next (fadeRounding): a fade can round an ulp past
// the larger of a and b, and both may be as large as the peak (two bypassed paths, each with its
// own latency, pass on two input samples). A mode's fade can take two paths that each fade bypass.
class OutputBound
{
public:
    // The processor starts afresh at a prepare: its filters are cleared and its ramps at their targets.
    struct Settings
    {
        float makeupGain;
        float wet;             // the mix
        float dry;             // one minus the mix
        bool changing = false; // a state restore is under way: the ramps cannot count as arrived
    };

    void prepare (double sampleRate, const Settings& settings);

    // Records a block about to be processed: its input (only finite samples count) and the settings
    // the host has set for it. Returns the limit for its output.
    float addBlock (const juce::AudioBuffer<float>& input, int numChannels, int numSamples,
                    const Settings& settings);

    // The filters' numbers, exposed for the report.
    static constexpr float outputGain = 1.678804f; // the processor's fixed +4.5 dB
    static constexpr float yMax = 1.001f;
    static constexpr float upL1 = 3.95f;
    static constexpr float downL1 = 3.23f;
    static constexpr int ringingSamples = 4096;
    static constexpr float fadeRounding = 4 * std::numeric_limits<float>::epsilon();

private:
    // A ramp may be redirected before it arrives: until it holds one target for a whole ramp, it
    // can be anywhere between the targets set since it last arrived.
    struct RampCeiling
    {
        float high = 0.0f;
        float target = 0.0f;
        int samplesSinceChange = 0;

        void jumpTo (float value);
        void moveTo (float value, int blockSamples, bool restarts);
        void advance (int samples, int rampSamples);
    };

    struct Record
    {
        int samples;
        float inputPeak;
        float makeupHigh;
        float wetHigh;
        float dryHigh;
    };

    RampCeiling makeup;
    RampCeiling wet;
    RampCeiling dry;
    int rampSamples = 0;
    int pendingBlockSamples = 0;
    std::deque<Record> history;
};
