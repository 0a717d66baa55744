// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the files that go beside the plug-in binaries, from the factory presets and from what
// JUCE wrote, at build time:
//   obelon-plugin-files lv2 <bundle folder> <plug-in URI>
//       corrects JUCE's manifest.ttl and dsp.ttl in an LV2 bundle (Lv2Metadata.h) and adds the
//       factory presets (presets.ttl, and their entries in the manifest); run after juce_lv2_helper
//   obelon-plugin-files vst3 <folder>
//       writes <folder>/<preset name>.vstpreset for each factory preset
// With "sidechain" after the arguments, for the sidechain edition: its key ports are marked as a
// sidechain, and the presets are the edition's documents (the same settings, Key on Internal).
#include "FactoryPresets.h"
#include "Lv2Metadata.h"
#include "Lv2Presets.h"
#include "Vst3PresetFile.h"

#include "PluginProcessor.h"
#include "ProcessorCreation.h"

#include <iostream>
#include <stdexcept>

namespace
{
juce::String readText (const juce::File& file)
{
    if (!file.existsAsFile())
        throw std::runtime_error ((file.getFullPathName() + " does not exist").toStdString());
    return file.loadFileAsString();
}

void writeText (const juce::File& file, const juce::String& text)
{
    if (!file.replaceWithText (text, false, false, "\n"))
        throw std::runtime_error (("cannot write " + file.getFullPathName()).toStdString());
}

// The factory presets of an edition. The plain edition's are the documents as they stand; the
// sidechain edition's are each loaded into a new instance of it and saved again, so that they carry
// its Key, at its default, as its own sessions do. `documents` holds what the latter point into.
std::vector<FactoryPresets::Preset> presetsFor (Edition edition, std::vector<std::string>& documents)
{
    if (edition == Edition::plain)
        return FactoryPresets::all();

    std::vector<FactoryPresets::Preset> presets;
    documents.clear();
    documents.reserve (FactoryPresets::all().size());
    for (const auto& preset : FactoryPresets::all())
    {
        const std::unique_ptr<juce::AudioProcessor> processor (createSidechainPluginFilter());
        processor->setStateInformation (preset.document.data(), static_cast<int> (preset.document.size()));
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
        documents.push_back (saved.toString().toStdString());
        presets.push_back ({preset.name, documents.back()});
    }
    return presets;
}

void writeLv2Files (const juce::File& bundle, const juce::String& uri, Edition edition)
{
    std::vector<std::string> documents;
    const auto presets = presetsFor (edition, documents);
    const auto dsp = bundle.getChildFile ("dsp.ttl");
    const auto manifest = bundle.getChildFile ("manifest.ttl");
    auto dspText = Lv2Metadata::addUnits (Lv2Metadata::amendDsp (readText (dsp), uri), uri);
    writeText (dsp, edition == Edition::sidechain ? Lv2Metadata::markSidechain (dspText) : dspText);
    writeText (manifest, Lv2Metadata::amendManifest (readText (manifest), uri,
                                                     Lv2Presets::manifestEntries (uri, presets)));
    writeText (bundle.getChildFile (Lv2Presets::presetsFile), Lv2Presets::presetsTtl (uri, presets));
}

void writeVst3Presets (const juce::File& folder, Edition edition)
{
    if (!folder.createDirectory())
        throw std::runtime_error (("cannot make " + folder.getFullPathName()).toStdString());
    const auto classId = Vst3PresetFile::componentClassId (
        JucePlugin_ManufacturerCode, edition == Edition::sidechain
                                         ? static_cast<juce::uint32> (OBELON_SC_PLUGIN_CODE)
                                         : JucePlugin_PluginCode);
    std::vector<std::string> documents;
    const auto presets = presetsFor (edition, documents);
    for (const auto& preset : presets)
    {
        const auto file = folder.getChildFile (juce::String (preset.name) + ".vstpreset");
        const auto bytes = Vst3PresetFile::write (classId, {preset.document.data(), preset.document.size()});
        if (!file.replaceWithData (bytes.getData(), bytes.getSize()))
            throw std::runtime_error (("cannot write " + file.getFullPathName()).toStdString());
    }
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments (argv + 1, argc - 1);
    const auto edition = arguments.size() > 2 && arguments[arguments.size() - 1] == "sidechain"
                             ? Edition::sidechain
                             : Edition::plain;
    if (edition == Edition::sidechain)
        arguments.remove (arguments.size() - 1);

    const juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        if (arguments.size() == 3 && arguments[0] == "lv2")
            writeLv2Files (cwd.getChildFile (arguments[1]), arguments[2], edition);
        else if (arguments.size() == 2 && arguments[0] == "vst3")
            writeVst3Presets (cwd.getChildFile (arguments[1]), edition);
        else
        {
            std::cerr << "usage: obelon-plugin-files lv2 <bundle folder> <plug-in URI> [sidechain]\n"
                         "       obelon-plugin-files vst3 <folder> [sidechain]\n";
            return 2;
        }
    }
    catch (const std::exception& error)
    {
        std::cerr << "obelon-plugin-files: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
