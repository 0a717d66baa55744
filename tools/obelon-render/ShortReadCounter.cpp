// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShortReadCounter.h"

ShortReadCounter::ShortReadCounter (std::unique_ptr<juce::InputStream> source)
    : stream (std::move (source))
{
}

juce::int64 ShortReadCounter::getTotalLength()
{
    return stream->getTotalLength();
}

bool ShortReadCounter::isExhausted()
{
    return stream->isExhausted();
}

int ShortReadCounter::read (void* destination, int maxBytesToRead)
{
    // The position is taken before reading, so a caller can tell where a short read began.
    lastReadStart = stream->getPosition();
    const auto bytesRead = stream->read (destination, maxBytesToRead);
    // A negative result counts as nothing delivered. For example, asking for 4096 bytes and
    // getting 1000 adds 3096.
    missingBytes += maxBytesToRead - juce::jmax (0, bytesRead);
    return bytesRead;
}

juce::int64 ShortReadCounter::getPosition()
{
    return stream->getPosition();
}

bool ShortReadCounter::setPosition (juce::int64 newPosition)
{
    return stream->setPosition (newPosition);
}
