// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "JuceCompat.h"

#include OBELON_LV2_CORE_HEADER

// The sidechain edition's LV2 key ports, which a host may leave unconnected: they are optional
// (lv2:connectionOptional), so a host that routes nothing to them may connect them to NULL, as
// JUCE's own LV2 host does for a disabled bus. JUCE's wrapper copies every input port it was given
// without looking, so a NULL there would crash the host. Each key port the host connects to NULL is
// connected, in JUCE's wrapper, to the main input port of its channel instead: the detector then
// hears the main input whichever way the Key parameter is set, exactly as with Key on Internal.
//
// connect() runs where the host calls connect_port, which LV2 puts in the audio threading class
// (Ardour calls it in every cycle): it finds its instance without a lock and allocates nothing.
// add() and remove() run in instantiate() and cleanup(), never at the same time as a call for the
// same instance.
namespace Lv2KeyPorts
{
using ConnectPort = void (*) (LV2_Handle, uint32_t, void*);

// The instance's ports: the main input's come first, the key's right after them.
void add (LV2_Handle instance, int numMainInputs, int numKeyInputs);
void remove (LV2_Handle instance);

void connect (LV2_Handle instance, uint32_t port, void* data, ConnectPort juceConnect) noexcept;
} // namespace Lv2KeyPorts
