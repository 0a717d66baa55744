// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostRenderCases.h"
#include "HostedPlugin.h"
#include "support/BufferChecks.h"
#include "support/Layouts.h"
#include "support/ParameterContract.h"

#include <gtest/gtest.h>

#include <algorithm>

using HostedPlugin::Format;

namespace
{
constexpr int kChildTimeoutMs = 120000;
constexpr int kNormalLatency = 4;
constexpr int kOversampledLatency = 6;
constexpr float kMinimumEffect = 0.05f;

const juce::String kName{"VEK Obelon Tube Compressor"};
const juce::String kManufacturer{"Quenmar Audio International"};

std::unique_ptr<juce::AudioPluginInstance> load (Format format)
{
    static HostedPlugin::Host host;
    juce::String error;
    auto instance = host.load (format, HostRender::sampleRate, HostRender::blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

using test_layouts::layout;

void restoreProcessorState (juce::AudioPluginInstance& instance, Format format, const juce::String& document)
{
    const auto hostState = HostedPlugin::hostStateCarrying (format, document);
    instance.setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
    HostedPlugin::deliverPendingMessages();
}

void prepare (juce::AudioPluginInstance& instance, int channels)
{
    ASSERT_TRUE (instance.setBusesLayout (layout (channels, channels)));
    instance.prepareToPlay (HostRender::sampleRate, HostRender::blockSize);
    HostedPlugin::deliverPendingMessages();
}

juce::AudioBuffer<float> processThroughHost (juce::AudioPluginInstance& instance,
                                             juce::AudioBuffer<float> audio)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += HostRender::blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                        HostRender::blockSize);
        instance.processBlock (block, midi);
        midi.clear();
    }
    return audio;
}

// The same case rendered by the processor itself, in a process that links the plug-in's library.
juce::AudioBuffer<float> referenceOutput (const HostRender::Case& renderCase)
{
    const juce::TemporaryFile output (juce::String (renderCase.name) + ".f32");
    juce::ChildProcess renderer;
    const juce::StringArray command{OBELON_REFERENCE_RENDER, renderCase.name,
                                    output.getFile().getFullPathName()};
    EXPECT_TRUE (renderer.start (command, juce::ChildProcess::wantStdErr));
    const auto messages = renderer.readAllProcessOutput();
    EXPECT_TRUE (renderer.waitForProcessToFinish (kChildTimeoutMs));
    EXPECT_EQ (renderer.getExitCode(), 0u) << messages;

    const auto expectedBytes =
        static_cast<juce::int64> (sizeof (float)) * renderCase.channels * HostRender::numSamples;
    EXPECT_EQ (output.getFile().getSize(), expectedBytes);
    return HostRender::readRaw (output.getFile(), renderCase.channels);
}

// Loads, restores the case's document, renders the case's input through the host, and compares
// with the processor's own output.
void expectHostedOutputMatchesProcessor (juce::AudioPluginInstance& instance,
                                         const HostRender::Case& renderCase)
{
    const auto input = HostRender::inputSignal (renderCase.channels);
    const auto hosted = processThroughHost (instance, input);
    const auto reference = referenceOutput (renderCase);

    EXPECT_GT (buffer_checks::maxAbsDifference (reference, input), kMinimumEffect)
        << "the settings must change the sound";
    EXPECT_LE (buffer_checks::maxAbsDifference (hosted, reference), HostRender::differenceBound);
}

// ---------------------------------------------------------------------------------------------
// Each edition's VST3 under its own name and plug-in code.
TEST (Vst3Host, ScanFindsTheProductWithItsCodesVersionAndCategory)
{
    struct Vst3Case
    {
        Format format;
        juce::String name;
        juce::uint32 pluginCode;
    };
    for (const auto& [format, name, pluginCode] :
         {Vst3Case{Format::vst3, kName, 0x56454b4fu /* VEKO */},
          Vst3Case{Format::sidechainVst3, kName + " SC", 0x56454b53u /* VEKS */}})
    {
        SCOPED_TRACE (HostedPlugin::formatName (format));
        HostedPlugin::Host host;
        const auto description = host.describe (format);
        EXPECT_EQ (description.pluginFormatName, "VST3");
        EXPECT_EQ (description.name, name);
        EXPECT_EQ (description.manufacturerName, kManufacturer);
        EXPECT_EQ (description.version, juce::String (OBELON_PROJECT_VERSION));
        EXPECT_EQ (description.category, "Fx|Dynamics");
        EXPECT_FALSE (description.isInstrument);

        // A JUCE VST3 component's class ID is 0xABCDEF01 0x9182FAEB, then the manufacturer and plug-in
        // codes; the scan reports it through JUCE's hash of those four words.
        juce::uint32 hash = 0;
        for (const juce::uint32 word : {0xabcdef01u, 0x9182faebu, 0x56454b41u /* VEKA */, pluginCode})
            hash = hash * 31 + word;
        EXPECT_EQ (description.uniqueId, static_cast<int> (hash));
    }
}

// The stereo and the mono LV2 of each edition are plug-ins of their own, each under its own URI and
// name; the sidechain edition's inputs count its key's too.
TEST (Lv2Host, ScanFindsEachLv2UnderItsUriWithItsNameAndChannels)
{
    struct Lv2Case
    {
        Format format;
        juce::String name;
        int inputs;
        int outputs;
    };
    for (const auto& [format, name, inputs, outputs] :
         {Lv2Case{Format::lv2, kName, 2, 2}, Lv2Case{Format::lv2Mono, kName + " (Mono)", 1, 1},
          Lv2Case{Format::sidechainLv2, kName + " SC", 4, 2},
          Lv2Case{Format::sidechainLv2Mono, kName + " SC (Mono)", 2, 1}})
    {
        SCOPED_TRACE (HostedPlugin::formatName (format));
        HostedPlugin::Host host;
        const auto description = host.describe (format);
        EXPECT_EQ (description.pluginFormatName, "LV2");
        EXPECT_EQ (description.fileOrIdentifier, HostedPlugin::lv2Uri (format));
        EXPECT_EQ (description.name, name);
        EXPECT_EQ (description.manufacturerName, kManufacturer);
        EXPECT_EQ (description.numInputChannels, inputs);
        EXPECT_EQ (description.numOutputChannels, outputs);

        // lilv keeps the first bundle it finds for a URI, and JUCE's host searches the default LV2
        // folders first: another copy would be tested instead of the one under test.
        const auto testedBundle = HostedPlugin::binaryUnderTest (format).getParentDirectory();
        EXPECT_EQ (description.lastFileModTime, testedBundle.getLastModificationTime())
            << "the host found another copy of " << HostedPlugin::lv2Uri (format) << " before "
            << testedBundle.getFullPathName();
    }
}

// ---------------------------------------------------------------------------------------------
struct HostedParameter
{
    const char* id; // the plug-in's parameter ID; null for the format's own bypass
    const char* name;
    const char* defaultText;
};

struct FormatCase
{
    Format format;
    // The parameters as the host lists them, the format's own bypass control included.
    std::vector<HostedParameter> parameters;
    // The channel counts it accepts, the same in and out, the one a track of its kind has first. An
    // LV2 bundle declares a fixed set of ports, so each LV2 plays one width.
    std::vector<int> widths;

    int mainWidth() const { return widths.front(); }
    bool accepts (int channels) const
    {
        return std::find (widths.begin(), widths.end(), channels) != widths.end();
    }
};

// LV2 declares parameters as an unordered set, which lilv hands out sorted by URI, behind the
// wrapper's "enabled" port; the host prints their numbers itself, and only the two switches carry
// labels.
const std::vector<HostedParameter> kLv2Parameters{
    {nullptr, "Bypass", "Off"}, {"attack", "Attack", "1.2"},   {"bypass", "Bypass", "Off"},
    {"makeup", "Makeup", "0"},  {"mix", "Mix", "1"},           {"normalMode", "Normal Mode", "On"},
    {"ratio", "Ratio", "2.1"},  {"release", "Release", "175"}, {"threshold", "Threshold", "-12"}};

// VST3 keeps the plug-in's order and asks the plug-in for its texts; JUCE's wrapper adds the host
// bypass last.
std::vector<HostedParameter> vst3Parameters()
{
    std::vector<HostedParameter> parameters;
    for (const auto& parameter : parameter_contract::inHostOrder)
        parameters.push_back ({parameter.id, parameter.name, parameter.defaultText});
    parameters.push_back ({nullptr, "Bypass", "Off"});
    return parameters;
}

const FormatCase kFormats[]{
    {Format::vst3, vst3Parameters(), {2, 1}},
    {Format::lv2, kLv2Parameters, {2}},
    {Format::lv2Mono, kLv2Parameters, {1}},
};

// The ID a host stores automation and sessions under: JUCE's VST3 wrapper hashes the plug-in's ID
// into a positive 32-bit number, and JUCE's LV2 host names a parameter by its URI.
juce::String hostParameterId (Format format, const char* pluginId)
{
    if (format == Format::vst3)
        return juce::String (juce::String (pluginId).hashCode() & 0x7fffffff);
    return "des:" + HostedPlugin::lv2Uri (format) + ":" + pluginId;
}

juce::String parameterIdOf (juce::AudioProcessorParameter& parameter)
{
    const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter);
    return hosted != nullptr ? hosted->getParameterID() : juce::String();
}

class RealHost : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P (RealHost, PublishesTheEightParametersAndItsOwnBypassWithTheirTexts)
{
    const auto instance = load (GetParam().format);
    ASSERT_NE (instance, nullptr);

    const auto& parameters = instance->getParameters();
    const auto& expected = GetParam().parameters;
    ASSERT_EQ (parameters.size(), static_cast<int> (expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto* parameter = parameters[static_cast<int> (i)];
        SCOPED_TRACE (i);
        EXPECT_EQ (parameter->getName (100), expected[i].name);
        EXPECT_EQ (parameter->getText (parameter->getValue(), 100), expected[i].defaultText);

        const auto isFormatBypass = expected[i].id == nullptr;
        EXPECT_EQ (parameter == instance->getBypassParameter(), isFormatBypass);
        if (!isFormatBypass)
        {
            EXPECT_EQ (parameterIdOf (*parameter), hostParameterId (GetParam().format, expected[i].id));
        }
    }
}

TEST_P (RealHost, HostBypassAndTheBypassParameterAreSeparateControls)
{
    const auto instance = load (GetParam().format);
    ASSERT_NE (instance, nullptr);
    auto* hostBypass = instance->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);

    juce::AudioProcessorParameter* pluginBypass = nullptr;
    for (auto* parameter : instance->getParameters())
        if (parameterIdOf (*parameter) == hostParameterId (GetParam().format, "bypass"))
            pluginBypass = parameter;
    ASSERT_NE (pluginBypass, nullptr);
    ASSERT_NE (pluginBypass, hostBypass);

    prepare (*instance, GetParam().mainWidth());
    hostBypass->setValueNotifyingHost (1.0f);
    const auto input = HostRender::inputSignal (GetParam().mainWidth());
    const auto output = processThroughHost (*instance, input);
    HostedPlugin::deliverPendingMessages();
    EXPECT_EQ (hostBypass->getValue(), 1.0f);
    EXPECT_EQ (pluginBypass->getValue(), 0.0f);

    // Bypassed by the host, the plug-in passes its input on, delayed by the latency it reports.
    float worst = 0.0f;
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        for (int i = kNormalLatency; i < input.getNumSamples(); ++i)
            worst = juce::jmax (worst, std::abs (output.getSample (channel, i) -
                                                 input.getSample (channel, i - kNormalLatency)));
    EXPECT_EQ (worst, 0.0f);
}

TEST_P (RealHost, AcceptsOnlyMatchingLayouts)
{
    const auto instance = load (GetParam().format);
    ASSERT_NE (instance, nullptr);

    for (const auto channels : {1, 2})
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout (channels, channels)),
                   GetParam().accepts (channels))
            << channels << " in and out";
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (1, 2)));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (2, 1)));
}

TEST_P (RealHost, ReportsTheLatencyOfEachMode)
{
    for (const auto& [mode, latency] : {std::pair{-1, kNormalLatency}, std::pair{0, kOversampledLatency},
                                        std::pair{1, kOversampledLatency}})
    {
        SCOPED_TRACE (mode);
        const auto instance = load (GetParam().format);
        ASSERT_NE (instance, nullptr);
        restoreProcessorState (*instance, GetParam().format, HostRender::stateDocument (mode));
        prepare (*instance, GetParam().mainWidth());

        // An LV2 host reads the latency from its output port, which the plug-in writes as it runs.
        processThroughHost (*instance, HostRender::inputSignal (GetParam().mainWidth()));
        HostedPlugin::deliverPendingMessages();
        EXPECT_EQ (instance->getLatencySamples(), latency);
    }
}

// JUCE's VST3 host, like others, sets up its delay compensation when it activates the plug-in, from
// the latency it reads just before: the plug-in must know it then, for its default mode and for a
// mode a restored state chose, not only after a restart request that waits for the message loop.
TEST (Vst3Host, TheLatencyIsKnownWhenTheHostActivatesThePlugIn)
{
    for (const auto& [document, latency] : {std::pair{juce::String(), kNormalLatency},
                                            std::pair{HostRender::stateDocument (1), kOversampledLatency},
                                            std::pair{HostRender::stateDocument (0), kOversampledLatency}})
    {
        const auto instance = load (Format::vst3);
        ASSERT_NE (instance, nullptr);
        if (document.isNotEmpty())
            restoreProcessorState (*instance, Format::vst3, document);
        ASSERT_TRUE (instance->setBusesLayout (layout (2, 2)));
        instance->prepareToPlay (HostRender::sampleRate, HostRender::blockSize);
        EXPECT_EQ (instance->getLatencySamples(), latency)
            << (document.isEmpty() ? "a new instance" : document);
    }
}

TEST_P (RealHost, ProcessesLikeTheProcessorItself)
{
    for (const auto& renderCase : HostRender::cases)
    {
        if (!GetParam().accepts (renderCase.channels))
            continue;

        SCOPED_TRACE (renderCase.name);
        const auto instance = load (GetParam().format);
        ASSERT_NE (instance, nullptr);
        restoreProcessorState (*instance, GetParam().format, HostRender::stateDocument (renderCase.osMode));
        prepare (*instance, renderCase.channels);
        expectHostedOutputMatchesProcessor (*instance, renderCase);
    }
}

TEST_P (RealHost, StateSavedByOneInstanceRestoresIntoAnother)
{
    // An HD case, so the mode has to travel with the state.
    const auto& renderCase =
        *std::find_if (std::begin (HostRender::cases), std::end (HostRender::cases),
                       [] (const auto& c) { return c.osMode == 0 && c.channels == GetParam().mainWidth(); });

    const auto saved = load (GetParam().format);
    ASSERT_NE (saved, nullptr);
    restoreProcessorState (*saved, GetParam().format, HostRender::stateDocument (renderCase.osMode));
    juce::MemoryBlock hostState;
    saved->getStateInformation (hostState);

    const auto restored = load (GetParam().format);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
    HostedPlugin::deliverPendingMessages();

    prepare (*saved, renderCase.channels);
    prepare (*restored, renderCase.channels);
    processThroughHost (*saved, HostRender::inputSignal (renderCase.channels));
    HostedPlugin::deliverPendingMessages();

    // JUCE's LV2 host applies a restored state with the next block, and learns the values the
    // plug-in then reports: the comparison comes after the restored instance has run.
    expectHostedOutputMatchesProcessor (*restored, renderCase);
    HostedPlugin::deliverPendingMessages();
    EXPECT_EQ (restored->getLatencySamples(), kOversampledLatency);

    int movedFromDefault = 0;
    for (int i = 0; i < saved->getParameters().size(); ++i)
    {
        auto* original = saved->getParameters()[i];
        auto* copy = restored->getParameters()[i];
        EXPECT_EQ (copy->getText (copy->getValue(), 100), original->getText (original->getValue(), 100))
            << original->getName (100);
        movedFromDefault += juce::approximatelyEqual (copy->getValue(), copy->getDefaultValue()) ? 0 : 1;
    }
    EXPECT_GE (movedFromDefault, 6) << "the case's settings reached the host";
}

// A stored "nan" once made every output sample NaN, and one huge sample did the same until the next
// prepare: a NaN reaching a host's mix bus spreads to everything after it.
TEST_P (RealHost, NonFiniteStoredValueAndAHugeSampleGiveFiniteOutput)
{
    struct Case
    {
        const char* name;
        const char* document;
        float spike;
    };
    const Case cases[] = {
        {"threshold nan", "<PARAMETERS><PARAM id=\"threshold\" value=\"nan\"/></PARAMETERS>", 0.0f},
        {"a 1e20 sample", "<PARAMETERS/>", 1.0e20f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto instance = load (GetParam().format);
        ASSERT_NE (instance, nullptr);
        restoreProcessorState (*instance, GetParam().format, c.document);
        prepare (*instance, GetParam().mainWidth());

        auto input = HostRender::inputSignal (GetParam().mainWidth());
        if (c.spike > 0.0f)
            input.setSample (0, HostRender::numSamples / 2, c.spike);
        const auto output = processThroughHost (*instance, input);

        ASSERT_TRUE (buffer_checks::allFinite (output));
        EXPECT_GT (
            output.getMagnitude (HostRender::numSamples - HostRender::blockSize, HostRender::blockSize),
            kMinimumEffect)
            << "the plug-in still plays";
    }
}

INSTANTIATE_TEST_SUITE_P (
    BuiltFormats, RealHost, ::testing::ValuesIn (kFormats),
    [] (const auto& formatInfo)
    { return juce::String (HostedPlugin::formatName (formatInfo.param.format)).toStdString(); });
} // namespace
