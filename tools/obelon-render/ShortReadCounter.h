// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Passes reads through to a stream and counts the bytes that were asked for but not delivered.
// JUCE's WAV and AIFF readers fill what they cannot read with silence and still report success;
// this is how a file cut short (or a failing disk) shows.
class ShortReadCounter final : public juce::InputStream
{
public:
    explicit ShortReadCounter (std::unique_ptr<juce::InputStream> source);

    juce::int64 getMissingBytes() const noexcept { return missingBytes; }

    // Where the last read started, in bytes from the start of the file.
    juce::int64 getLastReadStart() const noexcept { return lastReadStart; }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destination, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    std::unique_ptr<juce::InputStream> stream;
    juce::int64 missingBytes = 0;
    juce::int64 lastReadStart = 0;
};
