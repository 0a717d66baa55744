// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderHistory.h"

namespace
{
// Peak is the largest absolute sample. meanSquare is averaged over every sample of every channel,
// so its square root is the combined RMS.
struct Levels
{
    float peak = 0.0f;
    float meanSquare = 0.0f;
};

Levels measure (const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    Levels levels;
    // An empty range yields zero levels and avoids dividing by zero below.
    if (numSamples <= 0)
        return levels;

    double sum = 0.0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel, start);
        for (int i = 0; i < numSamples; ++i)
        {
            levels.peak = juce::jmax (levels.peak, std::abs (samples[i]));
            // Squares are summed in double, so long blocks of many channels keep their precision
            // until the final float conversion.
            sum += static_cast<double> (samples[i]) * samples[i];
        }
    }
    levels.meanSquare =
        static_cast<float> (sum / (static_cast<double> (numSamples) * buffer.getNumChannels()));
    return levels;
}
} // namespace

// Always measures from sample 0 and pushes a fresh Block. addKey and addOutput fill the last
// entry, so they must come after this call for the same block.
void RenderHistory::addInput (const juce::AudioBuffer<float>& input, int numSamples)
{
    const auto levels = measure (input, 0, numSamples);
    Block block;
    block.inputPeak = levels.peak;
    block.inputMeanSquare = levels.meanSquare;
    blocks.push_back (block);
}

void RenderHistory::addKey (const juce::AudioBuffer<float>& key, int numSamples)
{
    jassert (!blocks.empty());
    const auto levels = measure (key, 0, numSamples);
    auto& block = blocks.back();
    block.keyPeak = levels.peak;
    block.keyMeanSquare = levels.meanSquare;
    keyed = true;
}

void RenderHistory::addOutput (const juce::AudioBuffer<float>& output, int startSample, int numSamples,
                               float gainReductionDb)
{
    jassert (!blocks.empty());
    const auto levels = measure (output, startSample, numSamples);
    auto& block = blocks.back();
    // numSamples is set only here, so a block that never gets its output carries zero weight in
    // the per-column RMS.
    block.numSamples = numSamples;
    block.outputPeak = levels.peak;
    block.outputMeanSquare = levels.meanSquare;
    block.gainReductionDb = gainReductionDb;
}

void RenderHistory::setShortTermLoudness (std::vector<float> input, std::vector<float> output)
{
    inputShortTerm = std::move (input);
    outputShortTerm = std::move (output);
}
