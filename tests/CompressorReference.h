// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// An independent double-precision statement of the compressor's per-sample behaviour, written from
// the product description rather than from the production code, for the model to be held against.
struct ReferenceSettings
{
    double sampleRate = 48000.0;
    double thresholdDb = -12.0;
    double ratio = 2.1;
    double attackMs = 1.2;
    double releaseMs = 175.0;
    double makeupDb = 0.0;
    double mix = 1.0;
};

class CompressorReference
{
public:
    explicit CompressorReference (const ReferenceSettings& settings);

    // Processes the channels (one or two) in place at whatever rate they run; returns the gain
    // reduction of every sample. Draws two values from `noise` per sample.
    std::vector<double> process (std::vector<std::vector<double>>& channels, juce::Random& noise);

    static double staticCurve (double overDb, double ratio);

private:
    ReferenceSettings settings;
    double attack = 0.0;
    double release = 0.0;
    double envelope = 0.0;
    double lastPeak = 0.0;
    std::array<double, 2> noise{};
};
