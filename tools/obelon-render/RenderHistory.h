// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The levels of every processed block, in order, for the picture of a render: peak and mean
// square of the input and the output over all channels (and of the key, in a keyed render), and
// the gain reduction the processor's meter published for the block; and the short-term loudness
// of the input and the output over time.
class RenderHistory
{
public:
    struct Block
    {
        int numSamples = 0;
        float inputPeak = 0.0f;
        float inputMeanSquare = 0.0f;
        float outputPeak = 0.0f;
        float outputMeanSquare = 0.0f;
        float keyPeak = 0.0f;
        float keyMeanSquare = 0.0f;
        float gainReductionDb = 0.0f;
    };

    // A block is processed in place: its input is measured first, starting a new entry, and its
    // output after, each over the range of the block the render uses.
    void addInput (const juce::AudioBuffer<float>& input, int numSamples);
    // The key that goes with the block's input, over as many samples.
    void addKey (const juce::AudioBuffer<float>& key, int numSamples);
    void addOutput (const juce::AudioBuffer<float>& output, int startSample, int numSamples,
                    float gainReductionDb);

    const std::vector<Block>& getBlocks() const noexcept { return blocks; }
    bool hasKey() const noexcept { return keyed; }

    // The short-term loudness of the input and the output, in LUFS, every
    // LoudnessMeter::historyIntervalSeconds.
    void setShortTermLoudness (std::vector<float> input, std::vector<float> output);
    const std::vector<float>& getInputShortTermLufs() const noexcept { return inputShortTerm; }
    const std::vector<float>& getOutputShortTermLufs() const noexcept { return outputShortTerm; }

private:
    std::vector<Block> blocks;
    bool keyed = false;
    std::vector<float> inputShortTerm;
    std::vector<float> outputShortTerm;
};
