// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PluginProcessor.h"
#include "StateDocumentLimits.h"

#include <memory>

// The processor as a host gets it: from the plug-in's own factory, with a mono or stereo layout.
// With `keyChannels` (1 or 2), the sidechain edition instead, its key bus enabled at that width:
// processBlock then takes the main channels first and the key's after them.
std::unique_ptr<NorrowAudioProcessor> createProcessor (int numChannels, int keyChannels = 0);

// Sets the sidechain edition's Key to External: the detector hears the key bus.
void listenToTheKey (NorrowAudioProcessor& processor);

// A saved state document is about half a kilobyte; anything much larger is not one, and a deeply
// nested XML document of that size would overflow the stack of JUCE's recursive parser.
inline constexpr juce::int64 maxStateFileBytes = StateDocumentLimits::maxBytes;

// Reads a saved state document, as a host keeps it with a session, and checks that it is one
// before anything parses it for real. Throws ToolError (file) for a missing or unreadable file,
// anything but a regular file, a document StateDocumentLimits refuses (the message names the rule
// it breaks: the plug-in itself passes every document through the same check), and one that is
// not this plug-in's state document.
juce::MemoryBlock readStateFile (NorrowAudioProcessor& processor, const juce::File& file);

// Appends the processor's state document to `file` (a new, empty one). Throws ToolError (file).
void writeStateFile (NorrowAudioProcessor& processor, const juce::File& file);
