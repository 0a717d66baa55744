// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginScan.h"

#include "ClientSettings.h"
#include "PluginIds.h"

#include <limits>

namespace AaxRegistration
{
namespace
{
// Only the Bypass port reports a byte size; every other port is listed with 0.
constexpr int kBypassPortBytes = 4;

juce::StringArray effectNames (const juce::AudioProcessor& processor)
{
    // The plug-in name comes first; removeDuplicates keeps the first occurrence, so an alternate
    // name equal to it, case included, is dropped and the name stays at the front.
    juce::StringArray names{ClientSettings::pluginName};
    names.addArray (processor.getAlternateDisplayNames());
    names.removeDuplicates (false);
    return names;
}

bool isMeter (juce::AudioProcessorParameter::Category category)
{
    using P = juce::AudioProcessorParameter;
    // These are the six meter categories; any other category makes this false.
    for (const auto meter : {P::inputMeter, P::outputMeter, P::compressorLimiterGainReductionMeter,
                             P::expanderGateGainReductionMeter, P::analysisMeter, P::otherMeter})
        if (category == meter)
            return true;
    return false;
}

juce::StringArray meterNames (const juce::AudioProcessor& processor)
{
    juce::StringArray meters;
    for (const auto* parameter : processor.getParameters())
        if (isMeter (parameter->getCategory()))
            meters.add (parameter->getName (std::numeric_limits<int>::max()));
    return meters;
}

// Works on a copy of the current layout, so the processor itself is not changed. Only the first
// bus on each side is replaced, and any further buses, such as a sidechain or aux outputs, stay as
// they are. A side with no buses fits only the disabled set.
bool acceptsMainLayout (const juce::AudioProcessor& processor, const juce::AudioChannelSet& input,
                        const juce::AudioChannelSet& output)
{
    auto layout = processor.getBusesLayout();
    // Pairs each bus list with its wanted set, so the same steps run for inputs and then outputs.
    for (auto [buses, set] : {std::pair{&layout.inputBuses, &input}, std::pair{&layout.outputBuses, &output}})
    {
        if (buses->isEmpty())
        {
            if (!set->isDisabled())
                return false;
        }
        else
        {
            buses->getReference (0) = *set;
        }
    }
    return processor.checkBusesLayoutSupported (layout);
}

std::vector<Port> componentPorts (const juce::AudioProcessor& processor)
{
    // These three ports are always present; the optional ones follow in this fixed order.
    std::vector<Port> ports{{"AudioInput", 0}, {"AudioOutput", 0}, {"BufferLength", 0}};
    if (ClientSettings::bypassEnabled)
        ports.push_back ({"Bypass", kBypassPortBytes});
    if (processor.acceptsMidi())
        ports.push_back ({"MidiInput", 0});
    if (processor.producesMidi())
        ports.push_back ({"MidiOutput", 0});
    // A second input bus means a sidechain port. Each output bus after the main one becomes
    // AuxOutput1, AuxOutput2 and so on.
    if (processor.getBusCount (true) > 1)
        ports.push_back ({"SideChainInput", 0});
    for (int bus = 1; bus < processor.getBusCount (false); ++bus)
        ports.push_back ({"AuxOutput" + juce::String (bus), 0});
    return ports;
}

Property codeProperty (const char* name, FourCharCode code)
{
    return {name, code, fourCharText (code)};
}
Property flagProperty (const char* name, bool isSet)
{
    return {name, isSet ? 1 : 0, {}};
}
Property stemProperty (const char* name, const StemFormat& stem)
{
    return {name, stem.code, stem.name};
}

// The two indices are places in stemFormats(): they pick the stem properties and feed
// derivePluginId, so one layout pair always gets the same IDs.
std::vector<Property> componentProperties (const juce::AudioProcessor& processor, int inputIndex,
                                           int outputIndex)
{
    const auto& stems = stemFormats();
    std::vector<Property> properties{
        codeProperty ("AAX_eProperty_ManufacturerID", ClientSettings::manufacturerId),
        codeProperty ("AAX_eProperty_ProductID", ClientSettings::productId),
        flagProperty ("AAX_eProperty_CanBypass", ClientSettings::bypassEnabled),
        stemProperty ("AAX_eProperty_InputStemFormat", stems[static_cast<size_t> (inputIndex)]),
        stemProperty ("AAX_eProperty_OutputStemFormat", stems[static_cast<size_t> (outputIndex)]),
        // The plug-in draws its own window; the host's generic controls are for editor-less plug-ins.
        flagProperty ("AAX_eProperty_UsesClientGUI", !processor.hasEditor()),
        codeProperty ("AAX_eProperty_PlugInID_Native",
                      derivePluginId (nativeIdBase, inputIndex, outputIndex)),
    };
    // The AudioSuite ID is added only when that setting is on; the multi-mono and transport flags
    // always follow it.
    if (ClientSettings::audioSuiteEnabled)
        properties.push_back (codeProperty ("AAX_eProperty_PlugInID_AudioSuite",
                                            derivePluginId (audioSuiteIdBase, inputIndex, outputIndex)));
    properties.push_back (
        flagProperty ("AAX_eProperty_Constraint_MultiMonoSupport", ClientSettings::multiMonoEnabled));
    properties.push_back (flagProperty ("AAX_eProperty_ObservesTransportState", true));
    return properties;
}
} // namespace

Effect scanEffect (const ProcessorFactory& createProcessor)
{
    // The unique_ptr destroys the processor when this function returns.
    const auto processor = createProcessor();

    Effect effect;
    effect.names = effectNames (*processor);
    effect.category = ClientSettings::category;
    effect.meters = meterNames (*processor);
    effect.pageTableFile = ClientSettings::pageTableFile;
    if (processor->hasEditor())
        effect.creationEntries.add ("Editor");
    effect.creationEntries.add ("Parameters");

    const auto& stems = stemFormats();
    const auto numStems = static_cast<int> (stems.size());
    // Every input-output pair of the stem list is tried, 34 x 34 checks, with the input loop
    // outermost. Components therefore come out ordered by input stem and then output stem, and
    // each takes its IDs from its pair of indices.
    for (int input = 0; input < numStems; ++input)
        for (int output = 0; output < numStems; ++output)
            if (acceptsMainLayout (*processor, stems[static_cast<size_t> (input)].channels,
                                   stems[static_cast<size_t> (output)].channels))
                effect.components.push_back (
                    {stems[static_cast<size_t> (input)], stems[static_cast<size_t> (output)],
                     componentPorts (*processor), componentProperties (*processor, input, output)});

    effect.identifier = ClientSettings::aaxIdentifier;
    effect.manufacturer = ClientSettings::manufacturer;
    effect.packageNames = {ClientSettings::description, ClientSettings::pluginName};
    effect.packageVersion = ClientSettings::versionCode;
    return effect;
}
} // namespace AaxRegistration
