// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "JuceCompat.h"

#include OBELON_LV2_CORE_HEADER

class NorrowAudioProcessor;

// The LV2 instances JUCE's wrapper has made, each with its processor, for the parts of our entry
// point that must reach past the wrapper (Lv2EntryPoint.cpp).
//
// Key ports. The sidechain edition's key ports are optional (lv2:connectionOptional), so a host that
// routes nothing to them may connect them to NULL, as JUCE's own LV2 host does for a disabled bus.
// JUCE's wrapper copies every input port it was given without looking, so a NULL there would crash
// the host. connectPort() connects each key port the host connects to NULL, in JUCE's wrapper, to
// the main input port of its channel instead: the detector then hears the main input whichever way
// the Key parameter is set, exactly as with Key on Internal.
//
// Threads. connectPort() runs where the host calls connect_port, which LV2 puts in the audio
// threading class (Ardour calls it in every cycle): it finds its instance without a lock and
// allocates nothing. add(), remove() and processorOf() run in instantiate(), activate() and
// cleanup(), which a host never calls at the same time as another function of the same instance.
namespace Lv2Instances
{
using ConnectPort = void (*) (LV2_Handle, uint32_t, void*);

// The instance's audio inputs: the main input's ports come first, the key's (if any) right after.
void add (LV2_Handle instance, NorrowAudioProcessor& processor, int numMainInputs, int numKeyInputs);
void remove (LV2_Handle instance);

// nullptr for an instance that was never added.
NorrowAudioProcessor* processorOf (LV2_Handle instance) noexcept;

void connectPort (LV2_Handle instance, uint32_t port, void* data, ConnectPort juceConnect) noexcept;
} // namespace Lv2Instances
