// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageThreadHold.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// This is true only in a Linux build loaded as VST3 or LV2; everywhere else hold() never takes the
// lock.
bool runsBesideItsOwnMessageThread()
{
#if JUCE_LINUX
    const auto wrapper = juce::PluginHostType::getPluginLoadedAs();
    return wrapper == juce::AudioProcessor::wrapperType_VST3 ||
           wrapper == juce::AudioProcessor::wrapperType_LV2;
#else
    return false;
#endif
}
} // namespace

MessageThreadHold::MessageThreadHold()
    : needed (runsBesideItsOwnMessageThread())
{
    hold();
}

void MessageThreadHold::hold()
{
    // A second call while the lock is held does nothing, and after release() a call takes the lock
    // again.
    if (needed && !lock.has_value())
        lock.emplace();
}
