// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// Passes reads through to a stream, with the four-byte IDs at the given positions reading as
// "JUNK": the way the renderer hides a file's metadata chunks from JUCE's readers (see
// MetadataChunks.h).
class HiddenChunksStream final : public juce::InputStream
{
public:
    // `hiddenIds` in increasing order.
    HiddenChunksStream (std::unique_ptr<juce::InputStream> source, std::vector<juce::int64> hiddenIds);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destination, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    std::unique_ptr<juce::InputStream> stream;
    std::vector<juce::int64> hidden;
};
