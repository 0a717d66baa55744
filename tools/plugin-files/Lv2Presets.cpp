// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lv2Presets.h"

namespace Lv2Presets
{
namespace
{
const char* const kPrefixes = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                              "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                              "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                              "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";

juce::String quoted (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

juce::String nameOf (const FactoryPresets::Preset& preset)
{
    return juce::String::fromUTF8 (preset.name.data(), static_cast<int> (preset.name.size()));
}

juce::String stateString (const FactoryPresets::Preset& preset)
{
    return juce::MemoryBlock (preset.document.data(), preset.document.size()).toBase64Encoding();
}
} // namespace

juce::String presetUri (const juce::String& pluginUri, const juce::String& presetName)
{
    return pluginUri + ":preset-" + presetName.toLowerCase().replaceCharacter (' ', '-');
}

juce::String manifestEntries (const juce::String& pluginUri,
                              const std::vector<FactoryPresets::Preset>& presets)
{
    // presets.ttl is also the plug-in's own data, which a host reads with the plug-in's description:
    // jalv 1.6.6's console applies a preset from what lilv has read, and read nothing of the states
    // until its "presets" command, so "preset URI" changed nothing before that.
    juce::String ttl;
    if (!presets.empty())
        ttl << "<" << pluginUri << ">\n\trdfs:seeAlso <" << presetsFile << "> .\n\n";
    for (const auto& preset : presets)
        ttl << "<" << presetUri (pluginUri, nameOf (preset)) << ">\n"
            << "\ta pset:Preset ;\n"
            << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
            << "\trdfs:label " << quoted (nameOf (preset)) << " ;\n"
            << "\trdfs:seeAlso <" << presetsFile << "> .\n\n";
    return ttl;
}

juce::String presetsTtl (const juce::String& pluginUri, const std::vector<FactoryPresets::Preset>& presets)
{
    juce::String ttl (kPrefixes);
    for (const auto& preset : presets)
        ttl << "<" << presetUri (pluginUri, nameOf (preset)) << ">\n"
            << "\ta pset:Preset ;\n"
            << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
            << "\trdfs:label " << quoted (nameOf (preset)) << " ;\n"
            << "\tstate:state [\n"
            << "\t\t<" << pluginUri << ":StateString> " << quoted (stateString (preset)) << "\n"
            << "\t] .\n\n";
    return ttl;
}
} // namespace Lv2Presets
