// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The built plug-in as JUCE's own hosting sees it. This program has its own copy of JUCE with the
// hosting code switched on and does not link the plug-in's library: everything it knows about the
// plug-in comes through the format.
namespace HostedPlugin
{
// The VST3 (mono and stereo in one), and the stereo and the mono LV2, which are two plug-ins; and
// the same three of the sidechain edition.
enum class Format
{
    vst3,
    lv2,
    lv2Mono,
    sidechainVst3,
    sidechainLv2,
    sidechainLv2Mono
};

// "VST3", "LV2", "LV2Mono", "SidechainVST3" and so on: for messages and test names.
const char* formatName (Format format);

bool isLv2 (Format format);

// The LV2 plug-in's URI; empty for the VST3.
juce::String lv2Uri (Format format);

// The plug-in binary the tests load: the build's own, or an installed copy named by the variable
// OBELON_VST3_BINARY, OBELON_LV2_BINARY or OBELON_LV2_MONO_BINARY (the install and package checks
// set them).
juce::File binaryUnderTest (Format format);

class Host
{
public:
    Host();

    // What a scan of the built bundle finds; an empty description when it finds nothing.
    juce::PluginDescription describe (Format format);

    std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int blockSize,
                                                     juce::String& error);

    // Without a new scan, for a program that creates many instances.
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::PluginDescription& description,
                                                     double sampleRate, int blockSize, juce::String& error);

private:
    juce::AudioPluginFormat* findFormat (Format format) const;

    juce::AudioPluginFormatManager formats;
};

// The host-side state a project would store for an instance whose processor saved `document`:
// for VST3 the component state inside JUCE's VST3 host container, for LV2 an LV2 preset holding
// the state string JUCE's LV2 client stores.
juce::MemoryBlock hostStateCarrying (Format format, const juce::String& document);

// Lets the plug-in's deferred notifications (latency, parameter changes) reach the host.
void deliverPendingMessages();
} // namespace HostedPlugin
