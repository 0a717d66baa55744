// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostedPlugin.h"

#include "JuceCompat.h"

namespace HostedPlugin
{
namespace
{
// How long deliverPendingMessages runs the message loop. Anything still queued after that is left
// for a later call.
constexpr int kMessageDeliveryMs = 50;

// One row per Format. The environment variable named by binaryVariable overrides builtBinary, and
// lv2Uri is empty for the VST3 rows.
struct FormatInfo
{
    Format format;
    const char* name;
    const char* jucePluginFormat; // the name of JUCE's hosting format
    const char* binaryVariable;
    const char* builtBinary;
    const char* lv2Uri;
};

// Two rows name JUCE's "VST3" format and four name "LV2", so findFormat can return the same
// hosting format for different Formats.
const FormatInfo kFormats[]{
    {Format::vst3, "VST3", "VST3", "OBELON_VST3_BINARY", OBELON_VST3_BINARY, ""},
    {Format::lv2, "LV2", "LV2", "OBELON_LV2_BINARY", OBELON_LV2_BINARY, OBELON_LV2_URI},
    {Format::lv2Mono, "LV2Mono", "LV2", "OBELON_LV2_MONO_BINARY", OBELON_LV2_MONO_BINARY,
     OBELON_LV2_MONO_URI},
    {Format::sidechainVst3, "SidechainVST3", "VST3", "OBELON_SC_VST3_BINARY", OBELON_SC_VST3_BINARY, ""},
    {Format::sidechainLv2, "SidechainLV2", "LV2", "OBELON_SC_LV2_BINARY", OBELON_SC_LV2_BINARY,
     OBELON_SC_LV2_URI},
    {Format::sidechainLv2Mono, "SidechainLV2Mono", "LV2", "OBELON_SC_LV2_MONO_BINARY",
     OBELON_SC_LV2_MONO_BINARY, OBELON_SC_LV2_MONO_URI},
};

// A linear lookup. A Format with no row asserts in debug builds and falls back to the first row,
// the plain VST3.
const FormatInfo& infoOf (Format format)
{
    for (const auto& info : kFormats)
        if (info.format == format)
            return info;
    jassertfalse;
    return kFormats[0];
}

// The binaries sit inside their bundles: <name>.vst3/Contents/<arch>/<name>.so and
// <name>.lv2/<name>.so.
juce::File vst3Bundle (Format format)
{
    // Three steps up from the binary go through <arch>, then Contents, to the <name>.vst3 bundle
    // that the VST3 scan is given.
    return binaryUnderTest (format).getParentDirectory().getParentDirectory().getParentDirectory();
}

juce::File lv2Folder (Format format)
{
    // Two steps up go through <name>.lv2 to the folder that holds the bundle. That folder is the
    // one searched for LV2 plug-ins.
    return binaryUnderTest (format).getParentDirectory().getParentDirectory();
}

juce::MemoryBlock vst3HostState (const juce::String& document)
{
    // JUCE's VST3 host keeps the component's and the controller's states side by side. The
    // component state of a JUCE plug-in is the processor's document, optionally followed by the
    // wrapper's private data; without that tail the whole block goes to setStateInformation.
    juce::XmlElement state ("VST3PluginState");
    // Holds the document's UTF-8 bytes without a terminating zero, so the processor receives
    // exactly the text.
    juce::MemoryBlock componentState (document.toRawUTF8(), document.getNumBytesAsUTF8());
    state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock hostState;
    // Wraps the XML in JUCE's binary form for XML state, which is what the VST3 host's
    // setStateInformation expects to unpack.
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    return hostState;
}

juce::MemoryBlock lv2HostState (const juce::String& uri, const juce::String& document)
{
    // lilv reads the first pset:Preset in the text; JUCE's LV2 client keeps the processor's state
    // under "<plug-in URI>:StateString", encoded with JUCE's base-64 form.
    const juce::MemoryBlock processorState (document.toRawUTF8(), document.getNumBytesAsUTF8());
    const auto turtle = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                        "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                        "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
                        "<urn:obelon:saved-instance>\n"
                        "\ta pset:Preset ;\n"
                        "\tlv2:appliesTo <" +
                        uri + "> ;\n\tstate:state [\n\t\t<" + uri + ":StateString> \"" +
                        processorState.toBase64Encoding() + "\"\n\t] .\n";
    // The preset's Turtle text as bytes, without a terminating zero.
    return {turtle.toRawUTF8(), turtle.getNumBytesAsUTF8()};
}
} // namespace

const char* formatName (Format format)
{
    return infoOf (format).name;
}

bool isLv2 (Format format)
{
    // Any format other than the two VST3 ones counts as LV2, so a new non-LV2 entry in Format must
    // be added here.
    return format != Format::vst3 && format != Format::sidechainVst3;
}

juce::String lv2Uri (Format format)
{
    return infoOf (format).lv2Uri;
}

juce::File binaryUnderTest (Format format)
{
    // A non-empty environment variable wins over the path compiled into the build.
    const auto installed = juce::SystemStats::getEnvironmentVariable (infoOf (format).binaryVariable, {});
    if (installed.isNotEmpty())
        return juce::File (installed);
    return juce::File (infoOf (format).builtBinary);
}

Host::Host()
{
    // Registers JUCE's hosting formats with the manager. findFormat and load both rely on this.
    juce_compat::addDefaultFormats (formats);
}

// Matches by JUCE's format name. Returns nullptr when this copy of JUCE lacks that format, which
// describe turns into an empty description.
juce::AudioPluginFormat* Host::findFormat (Format format) const
{
    for (auto* candidate : formats.getFormats())
        if (candidate->getName() == infoOf (format).jucePluginFormat)
            return candidate;
    return nullptr;
}

juce::PluginDescription Host::describe (Format format)
{
    auto* pluginFormat = findFormat (format);
    if (pluginFormat == nullptr)
        return {};

    juce::OwnedArray<juce::PluginDescription> found;
    if (!isLv2 (format))
    {
        // VST3 is scanned through the bundle path, not the binary inside it.
        pluginFormat->findAllTypesForFile (found, vst3Bundle (format).getFullPathName());
    }
    else
    {
        // LV2 plug-ins are found by URI once their bundle's folder has been searched.
        pluginFormat->searchPathsForPlugins (juce::FileSearchPath (lv2Folder (format).getFullPathName()),
                                             true, false);
        pluginFormat->findAllTypesForFile (found, lv2Uri (format));
    }
    // Only the first description found is used.
    return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> Host::load (Format format, double sampleRate, int blockSize,
                                                       juce::String& error)
{
    const auto description = describe (format);
    // An empty fileOrIdentifier is how describe signals that the scan found nothing.
    if (description.fileOrIdentifier.isEmpty())
    {
        error = juce::String ("no ") + formatName (format) + " plug-in found";
        return nullptr;
    }
    return load (description, sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> Host::load (const juce::PluginDescription& description,
                                                       double sampleRate, int blockSize, juce::String& error)
{
    // On failure the manager returns nullptr and leaves its message in `error`.
    return formats.createPluginInstance (description, sampleRate, blockSize, error);
}

juce::MemoryBlock hostStateCarrying (Format format, const juce::String& document)
{
    // Picks the container by format, so the same document can be given to either kind of host.
    return isLv2 (format) ? lv2HostState (lv2Uri (format), document) : vst3HostState (document);
}

void deliverPendingMessages()
{
    // Runs the message loop for about 50 ms so that queued notifications are delivered before the
    // caller reads the plug-in's state.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (kMessageDeliveryMs);
}
} // namespace HostedPlugin
