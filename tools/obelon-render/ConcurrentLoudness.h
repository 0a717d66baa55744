// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LoudnessMeter.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// What one meter read over a whole stream.
struct LoudnessReading
{
    Loudness loudness;
    std::vector<float> shortTerm; // empty unless the history is kept
};

// The loudness of a render's input and of its output, measured beside the render: true peak costs
// more than the compressor itself in NORMAL, and a render would otherwise wait for it. Each meter
// has a thread of its own where the machine has a core for each; with two cores both share one,
// since a thread more than there are cores slows the render down as much as it speeds the meters up.
//
// The audio is copied in chunks of a fixed size into a fixed number of buffers, so the memory does
// not grow with the file: when the meters fall behind, add() waits for them. Each meter takes in
// the same samples in the same order as when fed directly, so the readings are the same to the bit.
class ConcurrentLoudness
{
public:
    enum class Stream
    {
        input,
        output
    };

    // Threads for the meters, 1 or 2, as the machine's cores allow.
    static int threadsForThisMachine();

    // Throws ToolError (file), as LoudnessMeter does, before a thread starts.
    ConcurrentLoudness (int numChannels, double sampleRate, bool keepShortTermHistory,
                        int numThreads = threadsForThisMachine());
    // Stops the threads; audio not yet measured is dropped (a render that stopped early).
    ~ConcurrentLoudness();

    void add (Stream stream, const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    struct Readings
    {
        LoudnessReading input, output;
    };
    // Waits until everything added has been measured and gives the readings. Call it once; it
    // throws what a meter threw, if one did.
    Readings finish();

    static constexpr int chunkFrames = 16384;
    // Two being filled (one per stream), the others waiting for the meters or free.
    static constexpr int numChunks = 6;

private:
    struct Chunk
    {
        Stream stream = Stream::input;
        juce::AudioBuffer<float> audio;
        int length = 0;
    };

    Chunk& fillingChunk (Stream stream);
    void handOver (Stream stream); // the stream's chunk being filled, however full
    void measureUntilDone (size_t thread);
    LoudnessMeter& meterFor (Stream stream) noexcept;
    size_t threadFor (Stream stream) const noexcept;
    void stopThreads();

    LoudnessMeter inputMeter, outputMeter;
    std::vector<Chunk> chunks;
    int filling[2] = {-1, -1}; // per stream, the chunk being filled; -1: none yet

    std::mutex lock;
    std::condition_variable changed;
    std::deque<int> free;               // chunk numbers
    std::vector<std::deque<int>> ready; // per thread, the chunks it has to measure in turn
    bool finishing = false, stopping = false;
    std::vector<std::exception_ptr> failed; // per thread, read after it has been joined
    std::vector<std::thread> threads;

    JUCE_DECLARE_NON_COPYABLE (ConcurrentLoudness)
};
