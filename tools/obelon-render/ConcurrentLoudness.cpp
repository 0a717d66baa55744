// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConcurrentLoudness.h"

// Returns 2 on a machine with three or more hardware threads and 1 otherwise; a result of 0 from
// hardware_concurrency (count unknown) also gives 1.
int ConcurrentLoudness::threadsForThisMachine()
{
    // The render's own thread, and one for each meter.
    return std::thread::hardware_concurrency() >= 3 ? 2 : 1;
}

ConcurrentLoudness::ConcurrentLoudness (int numChannels, double sampleRate, bool keepShortTermHistory,
                                        int numThreads)
    : inputMeter (numChannels, sampleRate, keepShortTermHistory)
    , outputMeter (numChannels, sampleRate, keepShortTermHistory)
    , chunks (numChunks)
    , ready (static_cast<size_t> (juce::jlimit (1, 2, numThreads)))
    , failed (ready.size())
{
    // Every chunk buffer is sized up front and starts on the free list, so add() allocates nothing
    // later; memory stays at numChunks × chunkFrames frames per channel.
    for (int i = 0; i < numChunks; ++i)
    {
        chunks[static_cast<size_t> (i)].audio.setSize (numChannels, chunkFrames);
        free.push_back (i);
    }
    // The queues and failure slots are already sized before any thread starts, so no worker ever
    // sees a vector that is still growing.
    try
    {
        // Each worker gets its own index, which picks its queue in ready and its slot in failed.
        for (size_t thread = 0; thread < ready.size(); ++thread)
            threads.emplace_back ([this, thread] { measureUntilDone (thread); });
    }
    catch (...)
    {
        // No destructor runs for a half-made object: stop what did start.
        {
            // Setting stopping under the lock means a thread that already started wakes and leaves
            // at once rather than waiting for chunks.
            const std::lock_guard<std::mutex> hold (lock);
            stopping = true;
        }
        stopThreads();
        // Whatever the failed thread creation threw reaches the caller after every started thread
        // has been joined.
        throw;
    }
}

ConcurrentLoudness::~ConcurrentLoudness()
{
    {
        const std::lock_guard<std::mutex> hold (lock);
        // Stopping makes workers return even with chunks still queued, so a render that ended
        // early does not wait for the meters to catch up.
        stopping = true;
    }
    stopThreads();
}

void ConcurrentLoudness::stopThreads()
{
    // The notify comes after the flag has been set under the lock, so no worker can test the old
    // value and then sleep through it.
    changed.notify_all();
    for (auto& thread : threads)
        if (thread.joinable())
            thread.join();
}

LoudnessMeter& ConcurrentLoudness::meterFor (Stream stream) noexcept
{
    return stream == Stream::input ? inputMeter : outputMeter;
}

// A meter is only ever fed by one thread, so that it takes its chunks in order.
size_t ConcurrentLoudness::threadFor (Stream stream) const noexcept
{
    // With one thread both streams map to queue 0; with two, input (0) goes to thread 0 and output
    // (1) to thread 1.
    return static_cast<size_t> (stream) % ready.size();
}

ConcurrentLoudness::Chunk& ConcurrentLoudness::fillingChunk (Stream stream)
{
    auto& number = filling[static_cast<size_t> (stream)];
    // A stream takes a new chunk only when it has none in progress; until then later calls keep
    // appending to the same one.
    if (number < 0)
    {
        std::unique_lock<std::mutex> hold (lock);
        // When all six chunks are queued or being filled, add() blocks here until a worker returns
        // one; this is how a slow meter holds the render back.
        changed.wait (hold, [this] { return !free.empty(); });
        number = free.front();
        free.pop_front();
        auto& chunk = chunks[static_cast<size_t> (number)];
        chunk.stream = stream;
        chunk.length = 0;
    }
    return chunks[static_cast<size_t> (number)];
}

void ConcurrentLoudness::handOver (Stream stream)
{
    auto& number = filling[static_cast<size_t> (stream)];
    // A stream with nothing in progress (never fed, or just handed over) has nothing to queue.
    if (number < 0)
        return;
    {
        const std::lock_guard<std::mutex> hold (lock);
        ready[threadFor (stream)].push_back (number);
    }
    changed.notify_all();
    // Cleared after queuing, so the next add() for this stream takes a fresh chunk instead of
    // writing into one a worker may be reading.
    number = -1;
}

void ConcurrentLoudness::add (Stream stream, const juce::AudioBuffer<float>& buffer, int startSample,
                              int numSamples)
{
    while (numSamples > 0)
    {
        auto& chunk = fillingChunk (stream);
        // The piece is what still fits in the current chunk: 20000 samples into an empty chunk
        // fill 16384, hand it over, then put 3616 into the next.
        const auto piece = juce::jmin (numSamples, chunkFrames - chunk.length);
        // The chunk's channel count drives the copy, so the buffer passed in must have at least
        // the numChannels given to the constructor.
        for (int channel = 0; channel < chunk.audio.getNumChannels(); ++channel)
            chunk.audio.copyFrom (channel, chunk.length, buffer, channel, startSample, piece);
        chunk.length += piece;
        startSample += piece;
        numSamples -= piece;
        if (chunk.length == chunkFrames)
            handOver (stream);
    }
}

ConcurrentLoudness::Readings ConcurrentLoudness::finish()
{
    // Partly filled last chunks are queued too, so the tail of each stream gets measured.
    handOver (Stream::input);
    handOver (Stream::output);
    {
        const std::lock_guard<std::mutex> hold (lock);
        // Finishing, unlike stopping, lets each worker drain its queue before it leaves.
        finishing = true;
    }
    stopThreads();

    // Failures are rethrown in thread order, so the first thread's is the one reported; reading
    // them after the join needs no lock.
    for (const auto& failure : failed)
        if (failure != nullptr)
            std::rethrow_exception (failure);
    return {{inputMeter.getLoudness(), inputMeter.getShortTermHistory()},
            {outputMeter.getLoudness(), outputMeter.getShortTermHistory()}};
}

void ConcurrentLoudness::measureUntilDone (size_t thread)
{
    auto& mine = ready[thread];
    auto& failure = failed[thread];
    for (;;)
    {
        int number = -1;
        {
            std::unique_lock<std::mutex> hold (lock);
            // A worker leaves only once its queue is empty and finishing is set, or at once when
            // stopping is set.
            changed.wait (hold, [this, &mine] { return stopping || finishing || !mine.empty(); });
            if (stopping || mine.empty())
                return;
            number = mine.front();
            mine.pop_front();
        }

        // After a failure the chunks still go round, so that the render never waits for meters
        // that have stopped; finish() reports it.
        if (failure == nullptr)
        {
            const auto& chunk = chunks[static_cast<size_t> (number)];
            try
            {
                meterFor (chunk.stream).add (chunk.audio, 0, chunk.length);
            }
            catch (...)
            {
                failure = std::current_exception();
            }
        }

        {
            const std::lock_guard<std::mutex> hold (lock);
            free.push_back (number);
        }
        // The notify wakes add() if it is waiting in fillingChunk for a free chunk.
        changed.notify_all();
    }
}
