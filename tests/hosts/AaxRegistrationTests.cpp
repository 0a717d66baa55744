// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginIds.h"
#include "PluginScan.h"
#include "ProjectVersionCode.h"
#include "StemFormats.h"

#include <gtest/gtest.h>

#include <set>

using namespace AaxRegistration;

namespace
{
// The scan runs once, on first use, and every test that calls this shares the result. The
// lifecycle test calls scanEffect on its own instead, so its counts are not mixed with this one.
const Effect& scannedEffect()
{
    static const auto effect = scanEffect();
    return effect;
}

// Pins the effect-level identity: a single display name, category 0, no meters, no page table
// file, and the two creation entries in this order.
TEST (AaxScan, RegistersOneEffectUnderTheProductIdentity)
{
    const auto& effect = scannedEffect();
    EXPECT_EQ (effect.names, juce::StringArray ("VEK Obelon Tube Compressor"));
    EXPECT_EQ (effect.category, 0);
    EXPECT_TRUE (effect.meters.isEmpty());
    EXPECT_TRUE (effect.pageTableFile.isEmpty());
    EXPECT_EQ (effect.creationEntries, juce::StringArray ("Editor", "Parameters"));
    EXPECT_EQ (effect.identifier, "com.QuenmarAudio.VEKObelonTubeCompressor");
    EXPECT_EQ (effect.manufacturer, "Quenmar Audio International");
    // Two package names are expected, and both are the product name.
    EXPECT_EQ (effect.packageNames,
               juce::StringArray ("VEK Obelon Tube Compressor", "VEK Obelon Tube Compressor"));
    // Must follow the project's version code, so changing the project version changes this
    // registration.
    EXPECT_EQ (effect.packageVersion, projectVersionCode());
}

// One expected row per registered component, in registration order. The stem code and both plug-in
// IDs are compared numerically.
struct ExpectedComponent
{
    const char* stem;
    juce::int64 stemCode;
    juce::int64 nativeId;
    juce::int64 audioSuiteId;
};

// Mono and stereo are the only layouts the processor accepts; the IDs are "jcbb"/"jybb" and
// "jccc"/"jycc" written out byte by byte.
const ExpectedComponent kExpectedComponents[]{
    {"Mono", 0x00000001, 0x6a636262, 0x6a796262},
    {"Stereo", 0x00010002, 0x6a636363, 0x6a796363},
};

// Components are matched by index, so the test fails if the registration changes order, not only
// if it changes content.
TEST (AaxScan, RegistersExactlyMonoAndStereoWithTheirPropertiesInOrder)
{
    const auto& components = scannedEffect().components;
    // A fatal check, so the loop below never indexes past either array.
    ASSERT_EQ (components.size(), std::size (kExpectedComponents));

    for (size_t i = 0; i < components.size(); ++i)
    {
        const auto& expected = kExpectedComponents[i];
        const auto& component = components[i];
        SCOPED_TRACE (expected.stem);

        EXPECT_EQ (component.input.name, expected.stem);
        EXPECT_EQ (component.output.name, expected.stem);

        // Comparing vectors of pairs checks the names, the values and their order in one step, and
        // on failure it prints both complete lists.
        const std::vector<std::pair<juce::String, juce::int64>> expectedProperties{
            {"AAX_eProperty_ManufacturerID", 0x56454b41}, // "VEKA"
            {"AAX_eProperty_ProductID", 0x56454b4f},      // "VEKO"
            {"AAX_eProperty_CanBypass", 1},
            {"AAX_eProperty_InputStemFormat", expected.stemCode},
            {"AAX_eProperty_OutputStemFormat", expected.stemCode},
            {"AAX_eProperty_UsesClientGUI", 0},
            {"AAX_eProperty_PlugInID_Native", expected.nativeId},
            {"AAX_eProperty_PlugInID_AudioSuite", expected.audioSuiteId},
            {"AAX_eProperty_Constraint_MultiMonoSupport", 1},
            {"AAX_eProperty_ObservesTransportState", 1},
        };

        std::vector<std::pair<juce::String, juce::int64>> properties;
        for (const auto& property : component.properties)
            properties.emplace_back (property.name, property.value);
        EXPECT_EQ (properties, expectedProperties);

        std::vector<std::pair<juce::String, int>> ports;
        for (const auto& port : component.ports)
            ports.emplace_back (port.name, port.sizeInBytes);
        // The audio and buffer-length ports are expected with size 0, and the bypass port with 4
        // bytes. Any added port makes the lists differ.
        const std::vector<std::pair<juce::String, int>> expectedPorts{
            {"AudioInput", 0}, {"AudioOutput", 0}, {"BufferLength", 0}, {"Bypass", 4}};
        EXPECT_EQ (ports, expectedPorts) << "no MIDI, side-chain or auxiliary output ports";
    }
}

// Every component must use the same stem code for input and output, whichever layouts are
// registered.
TEST (AaxScan, NeverOffersAMixedChannelInsert)
{
    for (const auto& component : scannedEffect().components)
        EXPECT_EQ (component.input.code, component.output.code)
            << component.input.name << " to " << component.output.name;
}

// Forwards the client's questions to the real processor and notes what the client does with it.
class WatchedProcessor final : public juce::AudioProcessor
{
public:
    // Counters owned by the test. They outlive the processor, so the deletion count can still be
    // read after the scan has destroyed it.
    struct Log
    {
        int created = 0;
        int deleted = 0;
        int editorsCreated = 0;
        int prepared = 0;
    };

    // The base class is built before the members. That is why busesOf can still read `real` here:
    // it is moved into `inner` only afterwards.
    WatchedProcessor (Log& logToWrite, std::unique_ptr<juce::AudioProcessor> real)
        : juce::AudioProcessor (busesOf (*real))
        , log (logToWrite)
        , inner (std::move (real))
    {
        ++log.created;
    }

    ~WatchedProcessor() override { ++log.deleted; }

    const juce::String getName() const override { return inner->getName(); }
    juce::StringArray getAlternateDisplayNames() const override { return inner->getAlternateDisplayNames(); }
    // Counts the call without forwarding it, so a scan that prepared the processor would show up
    // in `prepared`.
    void prepareToPlay (double, int) override { ++log.prepared; }
    void releaseResources() override {}
    // Audio is never processed. The using-declaration keeps the base class's double-precision
    // processBlock overload visible.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return inner->getTailLengthSeconds(); }
    bool acceptsMidi() const override { return inner->acceptsMidi(); }
    bool producesMidi() const override { return inner->producesMidi(); }
    bool isMidiEffect() const override { return inner->isMidiEffect(); }
    bool hasEditor() const override { return inner->hasEditor(); }
    // Counted, and built around this wrapper, so the inner processor's own editor is never
    // created.
    juce::AudioProcessorEditor* createEditor() override
    {
        ++log.editorsCreated;
        return new juce::GenericAudioProcessorEditor (*this);
    }
    int getNumPrograms() override { return inner->getNumPrograms(); }
    int getCurrentProgram() override { return inner->getCurrentProgram(); }
    void setCurrentProgram (int index) override { inner->setCurrentProgram (index); }
    const juce::String getProgramName (int index) override { return inner->getProgramName (index); }
    void changeProgramName (int index, const juce::String& name) override
    {
        inner->changeProgramName (index, name);
    }
    void getStateInformation (juce::MemoryBlock& data) override { inner->getStateInformation (data); }
    void setStateInformation (const void* data, int size) override
    {
        inner->setStateInformation (data, size);
    }
    // Layout questions reach the real processor. The component list the scan builds therefore
    // reflects the real processor's accepted layouts.
    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        return inner->checkBusesLayoutSupported (layout);
    }

private:
    // Copies each bus's name, default layout and enabled flag, inputs first and then outputs. This
    // lets the wrapper start with the real processor's bus arrangement.
    static BusesProperties busesOf (const juce::AudioProcessor& processor)
    {
        BusesProperties properties;
        for (const auto isInput : {true, false})
            for (int i = 0; i < processor.getBusCount (isInput); ++i)
            {
                const auto* bus = processor.getBus (isInput, i);
                properties.addBus (isInput, bus->getName(), bus->getDefaultLayout(),
                                   bus->isEnabledByDefault());
            }
        return properties;
    }

    Log& log;
    std::unique_ptr<juce::AudioProcessor> inner;
};

// The factory hands the scan a wrapped real processor. The log is captured by reference so it can
// be read once the scan returns.
TEST (AaxScan, CreatesAndDeletesOneProcessorAndOpensNoEditor)
{
    WatchedProcessor::Log log;
    const auto effect =
        scanEffect ([&log] { return std::make_unique<WatchedProcessor> (log, createPluginProcessor()); });

    EXPECT_EQ (log.created, 1);
    EXPECT_EQ (log.deleted, 1);
    EXPECT_EQ (log.editorsCreated, 0);
    EXPECT_EQ (log.prepared, 0);
    // Getting the same two components as the plain scan shows that the forwarded layout questions
    // answered as the real processor would.
    EXPECT_EQ (effect.components.size(), std::size (kExpectedComponents))
        << "the questions reached the real processor";
}

TEST (AaxStemFormats, ThirtyFourDistinctSetsStartingDisabledMonoStereo)
{
    const auto& stems = stemFormats();
    // The table has 34 entries. Index 0 is the disabled set, then mono and stereo; the plug-in IDs
    // below use these same indices.
    ASSERT_EQ (stems.size(), 34u);
    EXPECT_TRUE (stems[0].channels.isDisabled());
    EXPECT_EQ (stems[1].channels, juce::AudioChannelSet::mono());
    EXPECT_EQ (stems[2].channels, juce::AudioChannelSet::stereo());
    EXPECT_EQ (stems[1].code, 0x00000001u);
    EXPECT_EQ (stems[2].code, 0x00010002u);

    std::set<juce::String> channelSets;
    std::set<std::uint32_t> codes;
    for (const auto& stem : stems)
    {
        SCOPED_TRACE (stem.name);
        // The speaker-arrangement text identifies a channel set. set::insert returns false in
        // `.second` for a repeat, so duplicates fail.
        EXPECT_TRUE (channelSets.insert (stem.channels.getSpeakerArrangementAsString()).second)
            << "listed twice";
        EXPECT_TRUE (codes.insert (stem.code).second) << "code used twice";
        // The low 16 bits of each code hold the channel count. For example, stereo's 0x00010002 &
        // 0xffff gives 2, its channel count.
        EXPECT_EQ (static_cast<int> (stem.code & 0xffffu), stem.channels.size())
            << "channel count in the code";
    }
}

struct IdCase
{
    FourCharCode base;
    int input;
    int output;
    const char* expected;
};

class AaxPluginIds : public ::testing::TestWithParam<IdCase>
{
};

// derivePluginId takes a base and the input and output stem indices. fourCharText turns the result
// back into four characters to compare with the expected text.
TEST_P (AaxPluginIds, CountAlongLowerThenUpperCaseThenDigits)
{
    const auto& c = GetParam();
    EXPECT_EQ (fourCharText (derivePluginId (c.base, c.input, c.output)), c.expected);
}

// In the default-base cases, index 0 gives 'a', 1 gives 'b', 25 gives 'z', 26 gives 'A' and 33
// gives 'H'. Mono (index 1) thus gets "jcbb" and stereo (index 2) gets "jccc", matching the
// components above.
INSTANTIATE_TEST_SUITE_P (
    DefaultRule, AaxPluginIds,
    ::testing::Values (IdCase{nativeIdBase, 0, 0, "jcaa"}, IdCase{nativeIdBase, 1, 1, "jcbb"},
                       IdCase{nativeIdBase, 2, 2, "jccc"}, IdCase{nativeIdBase, 1, 2, "jcbc"},
                       IdCase{nativeIdBase, 25, 26, "jczA"}, IdCase{nativeIdBase, 33, 33, "jcHH"},
                       IdCase{audioSuiteIdBase, 1, 1, "jybb"}, IdCase{audioSuiteIdBase, 2, 2, "jycc"},
                       IdCase{fourCharCode ("jcZ0"), 1, 9, "jc09"}));
} // namespace
