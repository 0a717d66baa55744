// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// What JUCE's juce_lv2_helper writes into an LV2 bundle, corrected. JUCE describes every effect as
// a plain lv2:Plugin, writes the maintainer's e-mail address as a relative IRI (which hosts resolve
// to a file inside the bundle), and lists each program as a preset, here the one nameless program,
// which hosts show as a blank entry in their preset menu. Each function works on the text JUCE
// wrote and throws std::runtime_error when it does not find what it corrects, so that a JUCE that
// writes these files differently stops the build rather than ship them unchanged.
namespace Lv2Metadata
{
// dsp.ttl with the plug-in classed as a compressor and the maintainer's mailbox as a mailto: IRI.
juce::String amendDsp (const juce::String& dspTtl, const juce::String& pluginUri);

// dsp.ttl with a unit for each parameter that has one (decibels, milliseconds, the ratio, the mix
// as a coefficient), which JUCE leaves out: hosts then show "-12 dB" where they showed "-12".
juce::String addUnits (const juce::String& dspTtl, const juce::String& pluginUri);

// The sidechain edition's dsp.ttl with its key ports marked as a sidechain (lv2:isSideChain), named
// and symbolled as such, and their group declared the main input's sidechain (pg:sideChainOf), so
// that hosts offer them for routing a key rather than wire them into the track's own channels.
// JUCE already makes them optional (lv2:connectionOptional), as a bus disabled by default.
juce::String markSidechain (const juce::String& dspTtl);

// manifest.ttl without the presets JUCE made of nameless programs, followed by `presetEntries`.
juce::String amendManifest (const juce::String& manifestTtl, const juce::String& pluginUri,
                            const juce::String& presetEntries);
} // namespace Lv2Metadata
