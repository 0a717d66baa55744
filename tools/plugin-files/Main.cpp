// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the files that go beside the plug-in binaries, from the factory presets and from what
// JUCE wrote, at build time:
//   obelon-plugin-files lv2 <bundle folder> <plug-in URI>
//       corrects JUCE's manifest.ttl and dsp.ttl in an LV2 bundle (Lv2Metadata.h) and adds the
//       factory presets (presets.ttl, and their entries in the manifest); run after juce_lv2_helper
//   obelon-plugin-files vst3 <folder>
//       writes <folder>/<preset name>.vstpreset for each factory preset
#include "FactoryPresets.h"
#include "Lv2Metadata.h"
#include "Lv2Presets.h"
#include "Vst3PresetFile.h"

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

void writeLv2Files (const juce::File& bundle, const juce::String& uri)
{
    const auto& presets = FactoryPresets::all();
    const auto dsp = bundle.getChildFile ("dsp.ttl");
    const auto manifest = bundle.getChildFile ("manifest.ttl");
    writeText (dsp, Lv2Metadata::addUnits (Lv2Metadata::amendDsp (readText (dsp), uri), uri));
    writeText (manifest, Lv2Metadata::amendManifest (readText (manifest), uri,
                                                     Lv2Presets::manifestEntries (uri, presets)));
    writeText (bundle.getChildFile (Lv2Presets::presetsFile), Lv2Presets::presetsTtl (uri, presets));
}

void writeVst3Presets (const juce::File& folder)
{
    if (!folder.createDirectory())
        throw std::runtime_error (("cannot make " + folder.getFullPathName()).toStdString());
    const auto classId =
        Vst3PresetFile::componentClassId (JucePlugin_ManufacturerCode, JucePlugin_PluginCode);
    for (const auto& preset : FactoryPresets::all())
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
    const juce::StringArray arguments (argv + 1, argc - 1);
    try
    {
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        if (arguments.size() == 3 && arguments[0] == "lv2")
            writeLv2Files (cwd.getChildFile (arguments[1]), arguments[2]);
        else if (arguments.size() == 2 && arguments[0] == "vst3")
            writeVst3Presets (cwd.getChildFile (arguments[1]));
        else
        {
            std::cerr << "usage: obelon-plugin-files lv2 <bundle folder> <plug-in URI>\n"
                         "       obelon-plugin-files vst3 <folder>\n";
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
