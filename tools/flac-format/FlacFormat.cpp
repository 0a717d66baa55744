// SPDX-License-Identifier: GPL-3.0-or-later
// JUCE's FLAC reader and writer, compiled on their own for the command-line tools.
//
// The shared code builds juce_audio_formats.cpp with JUCE_USE_FLAC=0, so the plug-ins never load
// libFLAC: a host machine without it still loads them. This file is the one place the FLAC format
// is compiled, exactly as juce_audio_formats.cpp would include it. Whatever links this library can
// use juce::FlacAudioFormat; AudioFormatManager::registerBasicFormats() still leaves FLAC out, so
// register the format by hand.
#include <juce_audio_formats/juce_audio_formats.h>

#include <juce_audio_formats/codecs/juce_FlacAudioFormat.cpp>
