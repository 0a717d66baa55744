// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the detector hears instead of the main input when the key is External: the channels of a
// key bus, read only, as long as the block they come with. A key bus the host left out (inactive,
// unconnected) has no channels, and the detector hears the main input as with the key Internal.
struct KeySignal
{
    const float* const* channels = nullptr;
    int numChannels = 0;
    int offset = 0; // where the current slice starts within the block

    bool isPresent() const noexcept { return channels != nullptr && numChannels > 0; }

    // One or two channels; a mono key stands for both sides of the stereo-linked detector.
    const float* left() const noexcept { return channels[0] + offset; }
    const float* right() const noexcept { return channels[numChannels > 1 ? 1 : 0] + offset; }

    KeySignal from (int start) const noexcept { return {channels, numChannels, offset + start}; }
};
