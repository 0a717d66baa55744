// SPDX-License-Identifier: GPL-3.0-or-later
// The sidechain edition through JUCE's own VST3 and LV2 hosting: its key bus as a host finds it,
// what it does to the sound, and that without a key it sounds as the plain plug-in does.
#include "HostedPlugin.h"
#include "JuceCompat.h"
#include "support/Layouts.h"

#include <gtest/gtest.h>

#include <cmath>

using HostedPlugin::Format;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kLength = kBlock * 94; // about a second
constexpr int kKickPeriod = 24000;   // two kicks a second
constexpr int kKickLength = 2400;    // 50 ms each

struct EditionCase
{
    Format sidechain;
    Format plain;
    int mainChannels;
};

const EditionCase kEditions[]{
    {Format::sidechainVst3, Format::vst3, 2},
    {Format::sidechainVst3, Format::vst3, 1},
    {Format::sidechainLv2, Format::lv2, 2},
    {Format::sidechainLv2Mono, Format::lv2Mono, 1},
};

std::string caseName (const ::testing::TestParamInfo<EditionCase>& info)
{
    return std::string (HostedPlugin::formatName (info.param.sidechain)) + "On" +
           (info.param.mainChannels == 1 ? "Mono" : "Stereo");
}

std::unique_ptr<juce::AudioPluginInstance> load (Format format)
{
    static HostedPlugin::Host host;
    juce::String error;
    auto instance = host.load (format, kRate, kBlock, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    ADD_FAILURE() << "no parameter " << name;
    return nullptr;
}

// Threshold -30 dB, ratio 8:1, both linear ranges; Key on External when asked.
void setUp (juce::AudioPluginInstance& instance, bool external)
{
    parameterNamed (instance, "Threshold")->setValueNotifyingHost (0.5f);
    parameterNamed (instance, "Ratio")->setValueNotifyingHost (7.0f / 19.0f);
    if (external)
        parameterNamed (instance, "Key")->setValueNotifyingHost (1.0f);
    HostedPlugin::deliverPendingMessages();
}

juce::AudioProcessor::BusesLayout layoutWithKey (int mainChannels, int keyChannels)
{
    auto layout = test_layouts::withChannels (mainChannels);
    layout.inputBuses.add (keyChannels == 0 ? juce::AudioChannelSet::disabled()
                                            : test_layouts::channelSet (keyChannels));
    return layout;
}

// A 110 Hz tone at -34 dBFS on the main input, under the threshold; on the key, 60 Hz bursts at -1 dBFS, 50
// ms every half second.
float mainSample (int i)
{
    return 0.02f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 110.0 * i / kRate));
}

float kickSample (int i)
{
    if (i % kKickPeriod >= kKickLength)
        return 0.0f;
    return 0.9f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 60.0 * i / kRate));
}

// Runs the instance over the whole signal: the main channels, then `keyChannels` channels of kicks
// when the key bus is enabled, in the buffer layout the instance has.
juce::AudioBuffer<float> run (juce::AudioPluginInstance& instance, int mainChannels)
{
    const auto inputs = instance.getTotalNumInputChannels();
    const auto width = juce::jmax (inputs, instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> output (mainChannels, kLength);
    juce::AudioBuffer<float> block (width, kBlock);
    juce::MidiBuffer midi;
    for (int start = 0; start < kLength; start += kBlock)
    {
        block.clear();
        for (int i = 0; i < kBlock; ++i)
        {
            for (int channel = 0; channel < mainChannels; ++channel)
                block.setSample (channel, i, mainSample (start + i));
            for (int channel = mainChannels; channel < inputs; ++channel)
                block.setSample (channel, i, kickSample (start + i));
        }
        instance.processBlock (block, midi);
        for (int channel = 0; channel < mainChannels; ++channel)
            output.copyFrom (channel, start, block, channel, 0, kBlock);
    }
    return output;
}

float rmsDb (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    double sum = 0.0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = start; i < start + length; ++i)
            sum += buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return juce::Decibels::gainToDecibels (
        static_cast<float> (std::sqrt (sum / (buffer.getNumChannels() * length))), -200.0f);
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (!juce_compat::exactlyEqual (a.getSample (channel, i), b.getSample (channel, i)))
                return false;
    return true;
}

class SidechainEdition : public ::testing::TestWithParam<EditionCase>
{
};

// Loaded as a host loads it, nothing routed to the key: the plain plug-in's output, to the bit,
// whether the key bus is left as the host found it or disabled (JUCE's LV2 host then connects the
// key ports to nothing), and with Key on External too.
TEST_P (SidechainEdition, UnkeyedItIsThePlainPlugIn)
{
    const auto& param = GetParam();
    auto plain = load (param.plain);
    ASSERT_NE (plain, nullptr);
    ASSERT_TRUE (plain->setBusesLayout (test_layouts::withChannels (param.mainChannels)));
    setUp (*plain, false);
    plain->prepareToPlay (kRate, kBlock);
    const auto expected = run (*plain, param.mainChannels);

    for (const auto external : {false, true})
    {
        SCOPED_TRACE (external ? "Key External" : "Key Internal");
        auto edition = load (param.sidechain);
        ASSERT_NE (edition, nullptr);
        ASSERT_EQ (edition->getBusCount (true), 2);
        EXPECT_EQ (edition->getBus (true, 1)->getName(), "Sidechain");
        if (!HostedPlugin::isLv2 (param.sidechain))
        {
            EXPECT_FALSE (edition->getBus (true, 1)->isEnabled()) << "a VST3 aux bus starts inactive";
        }
        ASSERT_TRUE (edition->setBusesLayout (layoutWithKey (param.mainChannels, 0)));
        setUp (*edition, external);
        edition->prepareToPlay (kRate, kBlock);
        EXPECT_TRUE (sameSamples (run (*edition, param.mainChannels), expected));
    }
}

// Keyed by kicks, the tone drops by what the settings ask for during each kick and comes back
// between them; with Key on Internal the kicks change nothing.
TEST_P (SidechainEdition, TheKeyDucksTheMainSignal)
{
    const auto& param = GetParam();
    const auto keyWidths =
        HostedPlugin::isLv2 (param.sidechain) ? std::vector<int>{param.mainChannels} : std::vector<int>{1, 2};
    for (const auto keyChannels : keyWidths)
    {
        SCOPED_TRACE (juce::String (keyChannels) + "-channel key");
        std::array<juce::AudioBuffer<float>, 2> outputs;
        for (const auto external : {false, true})
        {
            auto edition = load (param.sidechain);
            ASSERT_NE (edition, nullptr);
            ASSERT_TRUE (edition->setBusesLayout (layoutWithKey (param.mainChannels, keyChannels)));
            setUp (*edition, external);
            edition->prepareToPlay (kRate, kBlock);
            outputs[external ? 1 : 0] = run (*edition, param.mainChannels);
        }
        const auto& unkeyed = outputs[0];
        const auto& keyed = outputs[1];

        for (const auto kick : {0, kKickPeriod})
        {
            if (kick + kKickPeriod > kLength)
                continue;
            // The kick's level is about 27 dB over the threshold: at 8:1, some 20 dB down once the
            // attack has caught it; between kicks, the release has let go.
            const auto during = rmsDb (keyed, kick + kKickLength / 2, kKickLength / 2) -
                                rmsDb (unkeyed, kick + kKickLength / 2, kKickLength / 2);
            const auto between = rmsDb (keyed, kick + kKickPeriod - 4800, 4800) -
                                 rmsDb (unkeyed, kick + kKickPeriod - 4800, 4800);
            EXPECT_LT (during, -15.0f) << "at the kick of sample " << kick;
            EXPECT_GT (during, -28.0f) << "at the kick of sample " << kick;
            EXPECT_NEAR (between, 0.0f, 1.0f) << "between kicks after " << kick;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (BuiltFormats, SidechainEdition, ::testing::ValuesIn (kEditions), caseName);

// The VST3 takes a mono or stereo key on a mono or stereo track and refuses other widths; and
// pluginval's bus sequence (every bus on, every bus but the main ones off, the layout back) leaves
// it working.
TEST (SidechainEditionVst3, KeyWidthsAndBusSequences)
{
    auto edition = load (Format::sidechainVst3);
    ASSERT_NE (edition, nullptr);
    for (const auto main : {1, 2})
    {
        for (const auto key : {0, 1, 2})
            EXPECT_TRUE (edition->checkBusesLayoutSupported (layoutWithKey (main, key)))
                << main << " main, " << key << " key";
        auto wide = layoutWithKey (main, 2);
        wide.inputBuses.getReference (1) = juce::AudioChannelSet::createLCR();
        EXPECT_FALSE (edition->checkBusesLayoutSupported (wide));
    }

    const auto original = edition->getBusesLayout();
    EXPECT_TRUE (edition->enableAllBuses());
    EXPECT_TRUE (edition->getBus (true, 1)->isEnabled());
    EXPECT_TRUE (edition->disableNonMainBuses());
    EXPECT_FALSE (edition->getBus (true, 1)->isEnabled());
    EXPECT_TRUE (edition->setBusesLayout (original));
    setUp (*edition, true);
    edition->prepareToPlay (kRate, kBlock);

    auto fresh = load (Format::sidechainVst3);
    ASSERT_NE (fresh, nullptr);
    setUp (*fresh, true);
    fresh->prepareToPlay (kRate, kBlock);
    const auto channels = fresh->getMainBusNumInputChannels();
    EXPECT_EQ (edition->getMainBusNumInputChannels(), channels);
    EXPECT_TRUE (sameSamples (run (*edition, channels), run (*fresh, channels)));
}
} // namespace
