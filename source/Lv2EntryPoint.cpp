// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 plug-in's entry point: JUCE's descriptor, with activate() made to start the plug-in afresh.
//
// In the sidechain edition it also stands in for key ports the host leaves unconnected
// (Lv2Instances.h says how and why).
//
// An LV2 host calls activate() to start an instance from its initial state, and again after each
// deactivate() (a user switching the plug-in off and on in a mixer strip, an engine restart): the
// next run() must sound like a new instance. JUCE's wrapper leaves activate() empty and prepares the
// processor only when it is instantiated, so the filters, the bypass delay and the detector played
// out about 10 ms of the audio from before. This descriptor hands everything to JUCE's, which is
// compiled under another name (the top-level CMakeLists.txt), and on activate() resets the processor
// first.
//
// Why that is safe: LV2 puts instantiate(), activate(), deactivate() and cleanup() in its
// "Instantiation" threading class, which a host never calls at the same time as run() or any other
// function of the same instance. So the reset never meets the audio of its instance; it allocates
// nothing, and the callback lock it takes is free then.
#include "JuceCompat.h"
#include "Lv2Instances.h"
#include "PluginProcessor.h"
#include "ProcessorCreation.h"

#include OBELON_LV2_CORE_HEADER

extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);

namespace
{
const LV2_Descriptor& juceDescriptor()
{
    static const auto* const descriptor = juceLv2Descriptor (0);
    return *descriptor;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                        const LV2_Feature* const* features)
{
    auto* const handle = juceDescriptor().instantiate (&juceDescriptor(), sampleRate, bundlePath, features);
    // JUCE builds the processor inside instantiate(), on this thread, and enables every bus: the
    // ports it declared are those of the buses now.
    auto* const processor = takeProcessorCreatedOnThisThread();
    if (handle != nullptr && processor != nullptr)
    {
        const auto* key = processor->getBus (true, NorrowAudioProcessor::keyBusIndex);
        Lv2Instances::add (handle, *processor, processor->getMainBusNumInputChannels(),
                           key != nullptr ? key->getNumberOfChannels() : 0);
    }
    return handle;
}

void activate (LV2_Handle handle)
{
    if (auto* processor = Lv2Instances::processorOf (handle))
        processor->reset();
    juceDescriptor().activate (handle);
}

void cleanup (LV2_Handle handle)
{
    Lv2Instances::remove (handle);
    juceDescriptor().cleanup (handle);
}

#if OBELON_LV2_KEY_PORTS
void connectPort (LV2_Handle handle, uint32_t port, void* data)
{
    Lv2Instances::connectPort (handle, port, data, juceDescriptor().connect_port);
}
#endif
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0 || juceLv2Descriptor (index) == nullptr)
        return nullptr;

    static const LV2_Descriptor descriptor = []
    {
        auto ours = juceDescriptor();
        ours.instantiate = instantiate;
        ours.activate = activate;
        ours.cleanup = cleanup;
#if OBELON_LV2_KEY_PORTS
        ours.connect_port = connectPort;
#endif
        return ours;
    }();
    return &descriptor;
}
