// SPDX-License-Identifier: GPL-3.0-or-later
// The half of the Standalone-on-JACK test that knows the processor (it links the plug-in's library):
//
//   ObelonStandaloneJackCheck settings
//       writes the Standalone's settings into $HOME as a user's choices in its Audio/MIDI Settings
//       would leave them: JACK, the server's "system" ports, the input unmuted; and the test's
//       compressor settings as the Standalone's saved state.
//   ObelonStandaloneJackCheck compare <folder> <sample rate> <period>
//       renders what ObelonJackProbe played through the processor itself, in the Standalone's blocks,
//       finds the recording's delay by cross-correlation, and checks that the recording is the
//       processor's output, and compressed.
#include "JackTake.h"
#include "ParameterDefinitions.h"
#include "support/Layouts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <iostream>
#include <utility>

namespace
{
// Settings that compress the take hard: its -6 dBFS sine lies 24 dB above the threshold.
constexpr std::pair<const ParameterDefinitions::Parameter*, float> kTestSettings[]{
    {&ParameterDefinitions::threshold, -30.0f}, {&ParameterDefinitions::ratio, 6.0f},
    {&ParameterDefinitions::attack, 3.0f},      {&ParameterDefinitions::release, 80.0f},
    {&ParameterDefinitions::makeup, 0.0f},      {&ParameterDefinitions::mix, 1.0f}};

// The two processors draw the same noise sequence, but the Standalone's ran before the take came,
// so the two outputs hold different stretches of it. Their difference is that of two noise floors:
// about -117 dBFS RMS and -104 dBFS at worst over a take, where anything else (a sample lost, a
// block repeated, another setting) shows far above -100 dBFS.
constexpr double kDifferenceBound = 1.0e-5;
// The level of the end of the sine below what the same processor gives at 1:1: 18.6 dB with these
// settings; a take passed through uncompressed shows none.
constexpr double kMinimumGainReductionDb = 10.0;
constexpr double kSteadySeconds = 0.25;

double toDecibels (double gain)
{
    return 20.0 * std::log10 (std::max (gain, 1.0e-12));
}

// JUCE's assertions, logged in Debug builds, fail the check.
class AssertionCounter final : public juce::Logger
{
public:
    int failures = 0;

private:
    void logMessage (const juce::String& message) override
    {
        failures += message.startsWith ("JUCE Assertion failure") ? 1 : 0;
        std::cerr << message << '\n';
    }
};

void setParameter (juce::AudioProcessor& processor, const ParameterDefinitions::Parameter& definition,
                   float value)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == definition.id)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
}

// The processor's saved state with the test's settings, or with the ratio at 1:1, where it does not
// compress (the tube stage and the output stage still apply).
juce::MemoryBlock testState (bool compressing)
{
    const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    for (const auto& [definition, value] : kTestSettings)
        setParameter (*processor, *definition, value);
    if (!compressing)
        setParameter (*processor, ParameterDefinitions::ratio, ParameterDefinitions::ratio.minimum);

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return state;
}

int writeSettings()
{
    // Where JUCE's Standalone application keeps its settings, JUCE 7 and 8 alike:
    // ~/.config/<plug-in name>.settings.
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.folderName = "~/.config";
    juce::PropertiesFile settings (options);

    // The AudioDeviceManager's state: JACK's device names are the clients the Standalone connects
    // to, "system" being the server's own (here the dummy driver's) ports.
    juce::XmlElement audioSetup ("DEVICESETUP");
    audioSetup.setAttribute ("deviceType", "JACK");
    audioSetup.setAttribute ("audioInputDeviceName", "system");
    audioSetup.setAttribute ("audioOutputDeviceName", "system");
    settings.setValue ("audioSetup", &audioSetup);
    settings.setValue ("shouldMuteInput", false);
    settings.setValue ("filterState", testState (true).toBase64Encoding());

    if (!settings.save())
    {
        std::cerr << "cannot write " << settings.getFile().getFullPathName() << '\n';
        return 1;
    }
    std::cout << "Standalone's settings: " << settings.getFile().getFullPathName() << '\n';
    return 0;
}

// The processor on `input` in blocks of `period`, as the Standalone runs it: a new instance with
// `state`, and silence after the input up to a whole period.
JackTake::Audio render (const JackTake::Audio& input, const juce::MemoryBlock& state, double sampleRate,
                        int period, int& latency)
{
    const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    processor->setBusesLayout (test_layouts::withChannels (2));
    processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    processor->setRateAndBufferSizeDetails (sampleRate, period);
    processor->prepareToPlay (sampleRate, period);
    latency = processor->getLatencySamples();

    const auto length = static_cast<int> (input[0].size());
    JackTake::Audio output (JackTake::channels, std::vector<float> (input[0].size()));
    juce::AudioBuffer<float> block (JackTake::channels, period);
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += period)
    {
        const auto count = std::min (period, length - start);
        block.clear();
        for (int c = 0; c < JackTake::channels; ++c)
            block.copyFrom (c, 0, input[static_cast<size_t> (c)].data() + start, count);
        {
            const juce::ScopedLock lock (processor->getCallbackLock());
            processor->processBlock (block, midi);
        }
        for (int c = 0; c < JackTake::channels; ++c)
            std::copy_n (block.getReadPointer (c), count, output[static_cast<size_t> (c)].data() + start);
    }
    processor->releaseResources();
    return output;
}

// The delay of `recorded` behind `reference` at which the two correlate best.
size_t delayByCrossCorrelation (const JackTake::Audio& recorded, const JackTake::Audio& reference)
{
    const auto length = reference[0].size();
    size_t best = 0;
    double bestCorrelation = -1.0;
    for (size_t delay = 0; delay + length <= recorded[0].size(); ++delay)
    {
        double correlation = 0.0;
        for (size_t c = 0; c < JackTake::channels; ++c)
            for (size_t i = 0; i < length; ++i)
                correlation += static_cast<double> (recorded[c][delay + i]) * reference[c][i];
        if (correlation > bestCorrelation)
        {
            bestCorrelation = correlation;
            best = delay;
        }
    }
    return best;
}

double rms (const JackTake::Audio& audio, size_t start, size_t length)
{
    double sum = 0.0;
    for (const auto& channel : audio)
        for (size_t i = start; i < start + length; ++i)
            sum += static_cast<double> (channel[i]) * channel[i];
    return std::sqrt (sum / static_cast<double> (length * audio.size()));
}

int compare (const juce::String& folder, double sampleRate, int period)
{
    const auto played = JackTake::read ((folder + "/" + JackTake::playedFileName).toStdString());
    const auto recorded = JackTake::read ((folder + "/" + JackTake::recordedFileName).toStdString());
    if (played.empty() || recorded.empty() || recorded[0].size() < played[0].size())
    {
        std::cerr << "no take in " << folder << '\n';
        return 1;
    }

    int latency = 0;
    const auto reference = render (played, testState (true), sampleRate, period, latency);
    const auto uncompressed = render (played, testState (false), sampleRate, period, latency);

    // The reference holds the processor's latency already: what is left is the graph's.
    const auto delay = delayByCrossCorrelation (recorded, reference);
    std::cout << "delay through the JACK graph " << delay << " samples (period " << period
              << "); with the processor's latency of " << latency << ", a round trip of "
              << delay + static_cast<size_t> (latency) << " samples\n";

    // Every recorded sample against the reference at that delay, silence around it included.
    double worst = 0.0, sumOfSquares = 0.0;
    size_t worstAt = 0;
    for (size_t c = 0; c < JackTake::channels; ++c)
        for (size_t i = 0; i < recorded[c].size(); ++i)
        {
            const auto expected =
                i >= delay && i - delay < reference[c].size() ? reference[c][i - delay] : 0.0f;
            const auto difference = std::abs (static_cast<double> (recorded[c][i]) - expected);
            sumOfSquares += difference * difference;
            if (difference > worst)
            {
                worst = difference;
                worstAt = i;
            }
        }
    const auto differenceRms =
        std::sqrt (sumOfSquares / static_cast<double> (JackTake::channels * recorded[0].size()));
    std::cout << "difference from the processor: worst " << worst << " (" << toDecibels (worst)
              << " dBFS) at recorded sample " << worstAt << ", RMS " << toDecibels (differenceRms)
              << " dBFS; bound " << kDifferenceBound << " (" << toDecibels (kDifferenceBound) << " dBFS)\n";

    // The end of the sine, where the compressor has settled.
    const auto steadyLength = static_cast<size_t> (std::lround (kSteadySeconds * sampleRate));
    const auto steadyStart = static_cast<size_t> (JackTake::sineSamples (sampleRate)) - steadyLength;
    const auto recordedLevel = rms (recorded, delay + steadyStart, steadyLength);
    const auto uncompressedLevel = rms (uncompressed, steadyStart, steadyLength);
    const auto reductionDb = toDecibels (uncompressedLevel / recordedLevel);
    std::cout << "last " << kSteadySeconds * 1000.0 << " ms of the sine: played "
              << toDecibels (rms (played, steadyStart, steadyLength)) << " dBFS RMS, recorded "
              << toDecibels (recordedLevel) << " dBFS RMS, " << toDecibels (uncompressedLevel)
              << " dBFS RMS from the processor at 1:1: gain reduction " << reductionDb << " dB\n";

    auto failures = 0;
    if (delay % static_cast<size_t> (period) != 0)
    {
        std::cout
            << "FAIL: the graph's delay is not a whole number of periods: samples were lost or repeated\n";
        ++failures;
    }
    if (!(worst <= kDifferenceBound))
    {
        std::cout << "FAIL: the recording is not the processor's output\n";
        ++failures;
    }
    if (!(reductionDb >= kMinimumGainReductionDb))
    {
        std::cout << "FAIL: the take came back less than " << kMinimumGainReductionDb << " dB compressed\n";
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    AssertionCounter assertions;
    juce::Logger::setCurrentLogger (&assertions);
    auto result = 2;
    {
        // The parameter tree starts a timer, which needs JUCE's message manager.
        const juce::ScopedJuceInitialiser_GUI juceRuntime;
        const juce::String command = argc > 1 ? argv[1] : "";
        if (command == "settings" && argc == 2)
            result = writeSettings();
        else if (command == "compare" && argc == 5)
            result = compare (argv[2], juce::String (argv[3]).getDoubleValue(),
                              juce::String (argv[4]).getIntValue());
        else
            std::cerr << "usage: ObelonStandaloneJackCheck settings\n"
                         "       ObelonStandaloneJackCheck compare <folder> <sample rate> <period>\n";
    }
    juce::Logger::setCurrentLogger (nullptr);
    if (assertions.failures > 0)
    {
        std::cout << "FAIL: " << assertions.failures << " JUCE assertion(s)\n";
        return 1;
    }
    return result;
}
