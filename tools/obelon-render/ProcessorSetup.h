#pragma once

#include "PluginProcessor.h"

#include <memory>

// The processor as a host gets it: from the plug-in's own factory, with a mono or stereo layout.
std::unique_ptr<NorrowAudioProcessor> createProcessor (int numChannels);

// Restores a saved state document, as a host does with a session. Throws ToolError (file) for a
// missing or unreadable file and for one that is not this plug-in's state document.
void loadStateFile (NorrowAudioProcessor& processor, const juce::File& file);

// Appends the processor's state document to `file` (a new, empty one). Throws ToolError (file).
void writeStateFile (NorrowAudioProcessor& processor, const juce::File& file);
