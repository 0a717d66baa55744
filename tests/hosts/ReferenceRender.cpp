// SPDX-License-Identifier: GPL-3.0-or-later
// Renders one of the host cases through the processor itself (createPluginFilter, no plug-in
// format in between) and writes the output as raw float32, for the host tests to compare with.
// Usage: ObelonReferenceRender <case name> <output file>
#include "HostRenderCases.h"
#include "support/Layouts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

int main (int argc, char** argv)
{
    const auto* renderCase = argc == 3 ? HostRender::findCase (argv[1]) : nullptr;
    if (renderCase == nullptr)
    {
        std::cerr << "usage: ObelonReferenceRender <case name> <output file>\n";
        return 2;
    }

    // The parameter tree starts a timer, which needs JUCE's message manager.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    if (!processor->setBusesLayout (test_layouts::withChannels (renderCase->channels)))
        return 1;

    const auto state = HostRender::stateDocument (renderCase->osMode);
    processor->setStateInformation (state.toRawUTF8(), static_cast<int> (state.getNumBytesAsUTF8()));
    processor->setRateAndBufferSizeDetails (HostRender::sampleRate, HostRender::blockSize);
    processor->prepareToPlay (HostRender::sampleRate, HostRender::blockSize);

    auto audio = HostRender::inputSignal (renderCase->channels);
    juce::MidiBuffer midi;
    for (int start = 0; start < HostRender::numSamples; start += HostRender::blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                        HostRender::blockSize);
        const juce::ScopedLock lock (processor->getCallbackLock());
        processor->processBlock (block, midi);
    }
    processor->releaseResources();

    return HostRender::writeRaw (audio, juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])) ? 0
                                                                                                         : 1;
}
