// SPDX-License-Identifier: GPL-3.0-or-later
#include "OfflineRenderer.h"

#include "ConcurrentLoudness.h"
#include "ToolError.h"

#include <cmath>

namespace
{
// Scope guard over one render. The constructor switches the processor to non-realtime and prepares
// it at the given rate and block size, and the destructor releases it. Because it cannot be
// copied, releaseResources() runs exactly once for each preparation.
class PreparedProcessor
{
public:
    PreparedProcessor (juce::AudioProcessor& processorToPrepare, double sampleRate, int blockSize)
        : processor (processorToPrepare)
    {
        processor.setNonRealtime (true);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    ~PreparedProcessor() { processor.releaseResources(); }

private:
    juce::AudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (PreparedProcessor)
};

// Turns a 64-bit count of remaining samples into a block length between 0 and `maximum`. A
// negative remainder, meaning the position is past that stream's end, gives 0. Example: 900 input
// samples at position 512 with a 512-sample block gives min(388, 512) = 388.
int clampedLength (juce::int64 length, int maximum)
{
    return static_cast<int> (juce::jlimit<juce::int64> (0, maximum, length));
}

// Samples that are not finite stay as they are, for the check that refuses such an output.
int clipToFullScale (juce::AudioBuffer<float>& block, int startSample, int numSamples)
{
    // Counts every clipped sample on every channel, so a stereo frame above full scale on both
    // sides adds 2. The sign is kept: 1.3 becomes 1.0 and -2.0 becomes -1.0.
    int clipped = 0;
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* samples = block.getWritePointer (channel, startSample);
        for (int i = 0; i < numSamples; ++i)
            if (std::isfinite (samples[i]) && std::abs (samples[i]) > 1.0f)
            {
                samples[i] = samples[i] > 0.0f ? 1.0f : -1.0f;
                ++clipped;
            }
    }
    return clipped;
}
} // namespace

RenderResult renderOffline (NorrowAudioProcessor& processor, const RenderSource& source,
                            const RenderSettings& settings, const RenderCallbacks& callbacks)
{
    // The PreparedProcessor is built first, so its destructor calls releaseResources() on every
    // exit: a normal return, the interrupted ToolError, or anything a source reader or callback
    // throws.
    const PreparedProcessor prepared (processor, source.sampleRate, settings.blockSize);
    const auto started = juce::Time::getMillisecondCounterHiRes();

    RenderResult result;
    // Read after prepareToPlay, so it is the latency the processor reports at this rate and block
    // size.
    result.latencySamples = processor.getLatencySamples();
    // Worked example: 1000 input samples and 64 samples of latency give total = 1064. The first 64
    // processed samples are skipped, so exactly 1000 reach `write`.
    const juce::int64 dropped = settings.compensateLatency ? result.latencySamples : 0;
    const auto total = source.lengthInSamples + dropped;

    const auto keyChannels = source.key.has_value() ? source.key->numChannels : 0;
    // The key is read only up to the input's end, even when the key file is longer.
    const auto keyLength =
        source.key.has_value() ? juce::jmin (source.key->lengthInSamples, source.lengthInSamples) : 0;
    // The layout of processBlock's buffer: the main channels, then the key's.
    juce::AudioBuffer<float> storage (source.numChannels + keyChannels, settings.blockSize);
    // Stays empty and is reused for every block; the processor is given no MIDI.
    juce::MidiBuffer midi;
    std::optional<ConcurrentLoudness> loudness;
    if (settings.measureLoudness)
        loudness.emplace (source.numChannels, source.sampleRate, settings.keepHistory);

    // With a 512-sample block and total 1064, the blocks start at 0, 512 and 1024, with lengths
    // 512, 512 and 40.
    for (juce::int64 position = 0; position < total; position += settings.blockSize)
    {
        if (callbacks.shouldStop())
            throw ToolError::interrupted();

        const auto length = clampedLength (total - position, settings.blockSize);
        // A view over the first numChannels channels of `storage`, resized to this block's length
        // without allocating. The final block may be shorter than blockSize.
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), source.numChannels, length);

        const auto fromInput = clampedLength (source.lengthInSamples - position, length);
        if (fromInput > 0)
            source.read (block, position, fromInput);
        // Zeros the samples past the input's end: the padding that pushes the latency tail out. In
        // the example above, block 512 reads 488 samples and gets 24 zeros, and block 1024 is all
        // zeros.
        block.clear (fromInput, length - fromInput);
        // Only real input reaches the input meter, loudness and history; the padding is never
        // measured as input.
        result.input.add (block, 0, fromInput);
        if (loudness.has_value())
            loudness->add (ConcurrentLoudness::Stream::input, block, 0, fromInput);
        if (settings.keepHistory)
            result.history.addInput (block, fromInput);

        if (source.key.has_value())
        {
            // A view over the channels that follow the main ones in `storage`, so the processor
            // later sees main channels and key channels in one buffer.
            juce::AudioBuffer<float> key (storage.getArrayOfWritePointers() + source.numChannels, keyChannels,
                                          length);
            const auto fromKey = clampedLength (keyLength - position, length);
            if (fromKey > 0)
                source.key->read (key, position, fromKey);
            key.clear (fromKey, length - fromKey);
            // Measured over fromInput samples rather than fromKey, so a key shorter than the input
            // counts its trailing silence, and nothing past the input's end is counted.
            result.key.add (key, 0, fromInput);
            if (settings.keepHistory)
                result.history.addKey (key, fromInput);
        }

        {
            // Held around processBlock as a host holds it, so nothing that also takes this lock
            // runs in the middle of a block.
            const juce::ScopedLock lock (processor.getCallbackLock());
            if (source.key.has_value())
            {
                juce::AudioBuffer<float> withKey (storage.getArrayOfWritePointers(),
                                                  source.numChannels + keyChannels, length);
                processor.processBlock (withKey, midi);
            }
            else
            {
                processor.processBlock (block, midi);
            }
        }
        // The meter's value after this block is recorded for every sample of the block, including
        // samples later skipped for latency.
        const auto gainReductionDb = processor.meterGainReductionDb.load();
        result.gainReduction.add (gainReductionDb, length);

        // How many of this block's leading samples fall inside the dropped latency. With 64
        // samples of latency, block 0 skips 64 and every later block skips 0.
        const auto skipped = clampedLength (dropped - position, length);
        // Clipping happens before metering, loudness, history and write, so each figure describes
        // what the file holds.
        if (settings.clipToFullScale)
            result.clippedSamples += clipToFullScale (block, skipped, length - skipped);
        result.output.add (block, skipped, length - skipped);
        if (loudness.has_value())
            loudness->add (ConcurrentLoudness::Stream::output, block, skipped, length - skipped);
        if (settings.keepHistory)
            result.history.addOutput (block, skipped, length - skipped, gainReductionDb);
        callbacks.write (block, skipped, length - skipped);
        // The last block ends at `total`, so the final report is exactly 1.0.
        callbacks.progress (static_cast<double> (position + length) / static_cast<double> (total));
    }

    if (loudness.has_value())
    {
        // Called only after every block has been added to both streams.
        auto readings = loudness->finish();
        result.inputLoudness = readings.input.loudness;
        result.outputLoudness = readings.output.loudness;
        if (settings.keepHistory)
            result.history.setShortTermLoudness (std::move (readings.input.shortTerm),
                                                 std::move (readings.output.shortTerm));
    }
    result.elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    return result;
}
