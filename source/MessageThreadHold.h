// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_events/juce_events.h>

#include <optional>

// JUCE's VST3 and LV2 wrappers on Linux run the plug-in's own message thread beside the host's
// thread, which builds and deletes the processor. The parameter state starts its timer before it
// has filled its parameter table and stops it before it empties the table, but a timer call already
// under way on the message thread goes on regardless: on a loaded machine one read the table while
// the host deleted the processor, and crashed the host. The processor holds this as its first
// member, so that the message thread stays off while everything declared after it is built, and
// again while it is taken apart. Everywhere else (the message thread itself, the standalone, the
// renderer's workers) it holds nothing.
class MessageThreadHold
{
public:
    MessageThreadHold();

    void hold();
    void release() noexcept { lock.reset(); }

private:
    const bool needed;
    std::optional<juce::MessageManagerLock> lock;
};
