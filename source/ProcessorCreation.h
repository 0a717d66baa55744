// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class NorrowAudioProcessor;

// The processor that createPluginFilter made last on the calling thread, and forgets it (nullptr
// when none was made since). A format's entry point that has to pair the instance it hands the host
// with that instance's processor takes it right after JUCE's wrapper has built one: JUCE's LV2
// wrapper keeps the pair to itself.
NorrowAudioProcessor* takeProcessorCreatedOnThisThread() noexcept;

// The sidechain edition, for the format clients that build it (stereo buses to begin with, or mono
// for the mono LV2). The plain edition is JUCE's createPluginFilter().
juce::AudioProcessor* JUCE_CALLTYPE createSidechainPluginFilter();
juce::AudioProcessor* JUCE_CALLTYPE createMonoSidechainPluginFilter();
