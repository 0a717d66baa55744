// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace AaxRegistration
{
struct StemFormat
{
    juce::String name;
    std::uint32_t code;
    juce::AudioChannelSet channels;
};

// The client's list of 34 stem formats, in its order: disabled, mono, stereo, then the
// multichannel sets. Plug-in IDs count from a stem's place in this list, so the order is part of
// what a host has stored in its sessions.
const std::vector<StemFormat>& stemFormats();

// Place of the stem with exactly these channels in stemFormats(), or -1.
int stemIndexOf (const juce::AudioChannelSet& channels);
} // namespace AaxRegistration
