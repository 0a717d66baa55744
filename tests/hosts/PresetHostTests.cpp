// SPDX-License-Identifier: GPL-3.0-or-later
// The factory presets through real hosts: JUCE's LV2 host lists each LV2's presets as its programs
// and applies one with lilv (lilv_state_new_from_world, lilv_state_restore), for the stereo and the
// mono LV2; JUCE's VST3 host loads each .vstpreset file through the VST3 SDK's preset reader. Each
// preset must then play, on the same input, what obelon-render --preset plays.
#include "FactoryPresets.h"
#include "HostRenderCases.h"
#include "HostedPlugin.h"
#include "JuceCompat.h"
#include "support/BufferChecks.h"
#include "support/Layouts.h"

#include <gtest/gtest.h>

#include <set>

using HostedPlugin::Format;

namespace
{
// A renderer run gets two minutes before the wait reports a failure.
constexpr int kChildTimeoutMs = 120000;
constexpr double kSampleRate = HostRender::sampleRate;

std::unique_ptr<juce::AudioPluginInstance> load (Format format)
{
    // One host is shared by every call for the whole test process. EXPECT_NE records a failed load
    // and still returns nullptr, which callers then stop on with ASSERT_NE.
    static HostedPlugin::Host host;
    juce::String error;
    auto instance = host.load (format, kSampleRate, HostRender::blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

// The build's presets folder, or an installed one named by OBELON_VST3_PRESETS.
juce::File vst3PresetFolder()
{
    // An empty or unset variable falls back to the folder fixed at build time.
    const auto installed = juce::SystemStats::getEnvironmentVariable ("OBELON_VST3_PRESETS", {});
    return juce::File (installed.isNotEmpty() ? installed : OBELON_VST3_PRESET_FOLDER);
}

void writeWav (const juce::AudioBuffer<float>& audio, const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The file is written with 32-bit float samples, so the renderer's input matches the host's
    // input bit for bit.
    auto writer = juce_compat::createWriterFor (wav, std::make_unique<juce::FileOutputStream> (file),
                                                kSampleRate, audio.getNumChannels(), 32);
    // Inside this void function, ASSERT stops only the writing. The test goes on, and the renderer
    // then fails on the file.
    ASSERT_NE (writer, nullptr);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
}

juce::AudioBuffer<float> readWav (const juce::File& file, int channels)
{
    // The buffer is cleared first, so a file that is missing or short leaves silence, and the
    // later comparison then fails.
    juce::AudioBuffer<float> audio (channels, HostRender::numSamples);
    audio.clear();
    juce::WavAudioFormat wav;
    const std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::FileInputStream (file), true));
    EXPECT_NE (reader, nullptr) << file.getFullPathName();
    if (reader != nullptr)
    {
        EXPECT_EQ (reader->lengthInSamples, HostRender::numSamples);
        reader->read (&audio, 0, HostRender::numSamples, 0, true, true);
    }
    return audio;
}

// What the renderer plays for the preset, with the processor's delay kept, as a host plays it.
juce::AudioBuffer<float> renderedByTheTool (const std::string& preset, const juce::AudioBuffer<float>& input)
{
    // Both temporary files are deleted when this function returns, once the output has been read.
    const juce::TemporaryFile in (".wav"), out (".wav");
    writeWav (input, in.getFile());
    juce::ChildProcess tool;
    // --no-latency-compensation keeps the processor's delay in the output, which is how
    // playThroughHost hears it.
    const juce::StringArray command{OBELON_RENDER_EXECUTABLE,
                                    in.getFile().getFullPathName(),
                                    "-o",
                                    out.getFile().getFullPathName(),
                                    "--preset",
                                    juce::String (preset),
                                    "--float",
                                    "--no-latency-compensation"};
    EXPECT_TRUE (tool.start (command, juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut));
    // All of the tool's output is read, and it is shown only when the exit code is not zero.
    const auto messages = tool.readAllProcessOutput();
    EXPECT_TRUE (tool.waitForProcessToFinish (kChildTimeoutMs));
    EXPECT_EQ (tool.getExitCode(), 0u) << messages;
    return readWav (out.getFile(), input.getNumChannels());
}

// `audio` is taken by value and processed in place. Each block is a view of `blockSize` samples
// into its channels, starting at `start`.
juce::AudioBuffer<float> playThroughHost (juce::AudioPluginInstance& instance, juce::AudioBuffer<float> audio)
{
    EXPECT_TRUE (instance.setBusesLayout (test_layouts::withChannels (audio.getNumChannels())));
    // Queued messages are delivered after prepareToPlay, so they are handled before the first
    // block.
    instance.prepareToPlay (kSampleRate, HostRender::blockSize);
    HostedPlugin::deliverPendingMessages();

    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += HostRender::blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                        HostRender::blockSize);
        instance.processBlock (block, midi);
    }
    return audio;
}

void expectPlaysLikeTheTool (juce::AudioPluginInstance& instance, const std::string& preset, int channels)
{
    const auto input = HostRender::inputSignal (channels);
    const auto hosted = playThroughHost (instance, input);
    const auto expected = renderedByTheTool (preset, input);
    // When the preset leaves the input nearly as it is, matching the renderer would prove nothing,
    // so it must differ from the input by more than 0.05 somewhere.
    EXPECT_GT (buffer_checks::maxAbsDifference (expected, input), 0.05f)
        << "the preset must change the sound";
    EXPECT_LE (buffer_checks::maxAbsDifference (hosted, expected), HostRender::differenceBound);
}

class Lv2Presets : public ::testing::TestWithParam<Format>
{
};

TEST_P (Lv2Presets, EachFactoryPresetIsAProgramThatPlaysLikeTheRenderersPreset)
{
    const auto channels = GetParam() == Format::lv2Mono ? 1 : 2;
    const auto& presets = FactoryPresets::all();

    // This instance only lists programs. The size check above and the set comparison here together
    // mean that each preset appears exactly once by its name.
    const auto listing = load (GetParam());
    ASSERT_NE (listing, nullptr);
    ASSERT_EQ (listing->getNumPrograms(), static_cast<int> (presets.size()));
    std::set<juce::String> listed, expected;
    for (int program = 0; program < listing->getNumPrograms(); ++program)
        listed.insert (listing->getProgramName (program));
    for (const auto& preset : presets)
        expected.insert (juce::String (preset.name));
    EXPECT_EQ (listed, expected) << "no nameless program, and every preset by its name";

    // Each preset in an instance of its own, chosen by its name: the programs' order is lilv's,
    // which need not be the same in another instance.
    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.name);
        const auto instance = load (GetParam());
        ASSERT_NE (instance, nullptr);
        // This is a linear search by name. ASSERT_LT stops this preset when no program has that
        // name.
        int program = 0;
        while (program < instance->getNumPrograms() &&
               instance->getProgramName (program) != juce::String (preset.name))
            ++program;
        ASSERT_LT (program, instance->getNumPrograms());
        instance->setCurrentProgram (program);
        // The program change is delivered before playing, so the first block already uses the
        // preset.
        HostedPlugin::deliverPendingMessages();
        expectPlaysLikeTheTool (*instance, preset.name, channels);
    }
}

// Each parameter's test name comes from formatName, so the two LV2 cases have different names.
INSTANTIATE_TEST_SUITE_P (BothLv2s, Lv2Presets, ::testing::Values (Format::lv2, Format::lv2Mono),
                          [] (const auto& formatInfo)
                          { return std::string (HostedPlugin::formatName (formatInfo.param)); });

// JUCE calls `visitVST3Client` only for a VST3 instance, so `loaded` stays false for any other
// format. `file` is a reference, so the block must outlive the loader.
struct Vst3PresetLoader final : juce::ExtensionsVisitor
{
    explicit Vst3PresetLoader (const juce::MemoryBlock& fileToLoad)
        : file (fileToLoad)
    {
    }

    void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (file); }

    const juce::MemoryBlock& file;
    bool loaded = false;
};

TEST (Vst3Presets, EachPresetFileLoadsAndPlaysLikeTheRenderersPreset)
{
    // Each preset is checked in stereo and then in mono, each time in a new VST3 instance that
    // reads the same .vstpreset file.
    for (const auto& preset : FactoryPresets::all())
        for (const auto channels : {2, 1})
        {
            SCOPED_TRACE (preset.name + (channels == 1 ? " (mono)" : " (stereo)"));
            juce::MemoryBlock file;
            ASSERT_TRUE (vst3PresetFolder()
                             .getChildFile (juce::String (preset.name) + ".vstpreset")
                             .loadFileAsData (file));

            const auto instance = load (Format::vst3);
            ASSERT_NE (instance, nullptr);
            Vst3PresetLoader loader (file);
            instance->getExtensions (loader);
            ASSERT_TRUE (loader.loaded) << "the VST3 SDK's preset reader refused the file";
            HostedPlugin::deliverPendingMessages();
            expectPlaysLikeTheTool (*instance, preset.name, channels);
        }
}
} // namespace
