// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OutputBound.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// One hosted instance and what the host knows of it: the makeup and mix it set last, from which the
// output bound follows.
struct TortureInstance
{
    TortureInstance (juce::String name, std::unique_ptr<juce::AudioPluginInstance> plugin);

    juce::String name;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioProcessorParameter* makeup = nullptr;
    juce::AudioProcessorParameter* mix = nullptr;
    juce::AudioProcessorParameter* hostBypass = nullptr;
    juce::AudioProcessorParameter* pluginBypass = nullptr; // the "bypass" parameter
    bool acceptsMono = false;
    bool serialisesStateAndAudio = false;

    // JUCE's LV2 host destroys and rebuilds an instance's view in every prepareToPlay, and a view
    // destroyed while X events for it are still queued crashes the host (see WindowCycler). So an
    // LV2 instance's window is closed before it is prepared, as a host using JUCE's LV2 hosting has
    // to: the audio thread withdraws the window and waits until it is gone.
    bool closesWindowToPrepare = false;
    std::atomic<bool> windowAllowed{true};
    std::atomic<bool> windowShowing{false}; // from just before the editor is created until it is deleted

    // Normalised values, as the host set them (directly or inside a restored state).
    float makeupValue = 0.0f;
    float mixValue = 0.0f;
    int osMode = -1; // as last restored

    // State saves and restores the message thread has still to make, and how many there were when
    // the last block began: until one is done and a block has followed, the old settings may hold.
    std::atomic<int> stateCallsInFlight{0};
    int stateCallsAtLastBlock = 0;
    bool stateCallPostedSinceLastBlock = false;

    OutputBound bound;
    int wrapperBufferSamples = 0; // the length of the LV2 wrapper's buffer, see knownWrapperAllocations

    // On the audio thread.
    void process (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi);

    // On the message thread: a save or restore together with what the host does to its own copies
    // of the parameters along with it. An LV2 plug-in that does not declare thread-safe restore
    // must not be restored during run(), and JUCE's LV2 host reads its copies of the control ports
    // (which its processBlock writes) outside its own lock: for the LV2 the whole step holds the
    // instance's callback lock, which process holds too, as JUCE's AudioProcessorPlayer does. A
    // VST3 host may save and restore while the audio runs, and the torture does.
    template <typename Step>
    void serialised (Step&& step)
    {
        if (!serialisesStateAndAudio)
        {
            step();
            return;
        }
        const juce::ScopedLock lock (plugin->getCallbackLock());
        step();
    }

    // The settings the normalised values stand for, rounded the way that makes the bound larger:
    // the plug-in snaps makeup to 0.1 dB and mix to 0.01.
    OutputBound::Settings boundSettings() const;
};
