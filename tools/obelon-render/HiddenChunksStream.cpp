// SPDX-License-Identifier: GPL-3.0-or-later
#include "HiddenChunksStream.h"

#include <algorithm>

namespace
{
// Wraps an input stream so that each read comes back with the four bytes at every listed offset
// replaced by "JUNK". Length, position, seeking and exhaustion pass straight to the source. read
// patches only the bytes it has just copied, so a read of any start and size sees the same masked
// content.
constexpr char kHiddenId[] = "JUNK";
constexpr juce::int64 kIdLength = 4;
} // namespace

HiddenChunksStream::HiddenChunksStream (std::unique_ptr<juce::InputStream> source,
                                        std::vector<juce::int64> hiddenIds)
    : stream (std::move (source))
    , hidden (std::move (hiddenIds))
{
}

juce::int64 HiddenChunksStream::getTotalLength()
{
    return stream->getTotalLength();
}

bool HiddenChunksStream::isExhausted()
{
    return stream->isExhausted();
}

int HiddenChunksStream::read (void* destination, int maxBytesToRead)
{
    const auto start = stream->getPosition();
    const auto bytesRead = stream->read (destination, maxBytesToRead);
    const auto end = start + juce::jmax (0, bytesRead);

    // The first ID that ends after the read's start, and every one after it that starts before its end.
    auto* bytes = static_cast<char*> (destination);
    // upper_bound on start minus four skips each ID that ends at or before start; e.g. ID at 8 and
    // a read from 10 to 18: bytes 0 and 1 get "NK".
    for (auto id = std::upper_bound (hidden.begin(), hidden.end(), start - kIdLength);
         id != hidden.end() && *id < end; ++id)
        for (auto i = juce::jmax (start, *id); i < juce::jmin (end, *id + kIdLength); ++i)
            bytes[i - start] = kHiddenId[i - *id];
    return bytesRead;
}

juce::int64 HiddenChunksStream::getPosition()
{
    return stream->getPosition();
}

bool HiddenChunksStream::setPosition (juce::int64 newPosition)
{
    return stream->setPosition (newPosition);
}
