// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

// A file's loudness as EBU R128 measures it (ITU-R BS.1770), by libebur128.
struct Loudness
{
    // Gated over the whole file; -inf when nothing passes the gates (silence, or shorter than one
    // 400 ms block).
    double integratedLufs = -std::numeric_limits<double>::infinity();
    // The spread of the short-term (3 s) loudness every 100 ms, 10th to 95th percentile of the values
    // that pass the gates (EBU Tech 3342).
    double rangeLu = 0.0;
    // The highest peak between the samples too, from a 4x (at 48 kHz) oversampled signal; -inf for silence.
    double truePeakDbtp = -std::numeric_limits<double>::infinity();
};

// Measures one stream (the render's input or its output) block by block. Every channel counts
// once, as BS.1770 weighs left and right: a mono file is one channel, not a pair.
class LoudnessMeter
{
public:
    // How often the short-term loudness is kept for the picture (EBU Tech 3341's rate for a meter)
    // and read for the loudness range (Tech 3342's).
    static constexpr double historyIntervalSeconds = 0.1;

    // Throws ToolError (file) when libebur128 cannot measure this layout.
    LoudnessMeter (int numChannels, double sampleRate, bool keepShortTermHistory);
    ~LoudnessMeter();

    // Samples that are not finite count as silence here (the render reports them itself).
    void add (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    Loudness getLoudness() const;

    // The short-term loudness (LUFS, -inf for silence) every historyIntervalSeconds from the start,
    // when kept.
    const std::vector<float>& getShortTermHistory() const noexcept { return shortTerm; }

private:
    void addFrames (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);
    void addPoint();

    struct State; // libebur128's, whose header stays out of ours
    std::unique_ptr<State> state;
    const int channels;
    const bool keepsHistory;
    const juce::int64 framesPerHistoryPoint;
    juce::int64 framesToNextPoint;
    std::vector<float> interleaved;
    std::vector<float> shortTerm;

    // For the loudness range: the energy of each 100 ms of the last 3 s, oldest overwritten, and the
    // short-term energy at every point once 3 s have passed.
    static constexpr int pointsPerShortTermWindow = 30;
    std::array<double, pointsPerShortTermWindow> recentEnergies{};
    juce::int64 pointsPassed = 0;
    std::vector<double> shortTermEnergies;

    JUCE_DECLARE_NON_COPYABLE (LoudnessMeter)
};
