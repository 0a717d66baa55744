#include "AudioFileIO.h"
#include "CommandLine.h"
#include "ConsoleReport.h"
#include "DemoSignal.h"
#include "FiniteOutput.h"
#include "Interruption.h"
#include "OfflineRenderer.h"
#include "OutputPaths.h"
#include "OversamplingModeNames.h"
#include "ParameterSettings.h"
#include "ProcessorSetup.h"
#include "ToolError.h"

#include <iostream>
#include <optional>

namespace
{
juce::String channelsText (int numChannels)
{
    return numChannels == 1 ? "mono" : "stereo";
}

RenderSource sourceFromBuffer (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    return {sampleRate, buffer.getNumChannels(), buffer.getNumSamples(),
            [&buffer] (juce::AudioBuffer<float>& destination, juce::int64 position, int numSamples)
            {
                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    destination.copyFrom (channel, 0, buffer, channel, static_cast<int> (position),
                                          numSamples);
            }};
}

RenderSource sourceFromFile (AudioInput& input)
{
    const auto& reader = input.getReader();
    return {reader.sampleRate, static_cast<int> (reader.numChannels), reader.lengthInSamples,
            [&input] (juce::AudioBuffer<float>& destination, juce::int64 position, int numSamples)
            { input.read (destination, position, numSamples); }};
}

// The samples to render and what the summary calls them. It owns what `source` reads from, so it
// stays where it was made.
struct LoadedInput
{
    std::unique_ptr<AudioInput> file;
    juce::AudioBuffer<float> demo;
    RenderSource source;
    juce::String description;
};

// An empty `file` stands for the built-in demo.
std::unique_ptr<LoadedInput> loadInput (const juce::File& file)
{
    auto input = std::make_unique<LoadedInput>();

    if (file == juce::File())
    {
        input->demo = DemoSignal::generate();
        input->source = sourceFromBuffer (input->demo, DemoSignal::sampleRate);
        input->description = "the built-in demo signal (drums and bass, stereo)";
    }
    else
    {
        input->file = std::make_unique<AudioInput> (file);
        input->source = sourceFromFile (*input->file);
        input->description = file.getFullPathName() + " (" + input->file->getReader().getFormatName() + ", " +
                             channelsText (input->source.numChannels) + ")";
    }

    return input;
}

void checkDistinct (const juce::File& written, const juce::File& other, const juce::String& what)
{
    if (written == juce::File() || other == juce::File())
        return;
    if (written == other || OutputPaths::sameFile (written, other))
        throw ToolError::usage ("'" + written.getFullPathName() + "' would overwrite the " + what +
                                "; choose another name");
}

void printHelp()
{
    const auto processor = createProcessor (2);
    std::cout << usageText (ParameterSettings::describeRanges (*processor));
}

int run (const juce::StringArray& arguments)
{
    const auto options = parseCommandLine (arguments);
    if (options.showHelp)
    {
        printHelp();
        return ExitCodes::success;
    }

    const auto mode =
        options.modeName.isEmpty() ? std::optional<int>() : OversamplingModeNames::parse (options.modeName);

    const auto inputFile =
        options.inputPath.isEmpty() ? juce::File() : OutputPaths::resolve (options.inputPath);
    const auto input = loadInput (inputFile);
    const auto& source = input->source;

    const auto outputFile = OutputPaths::chooseOutput (options);
    const auto stateFile =
        options.saveStatePath.isEmpty() ? juce::File() : OutputPaths::resolve (options.saveStatePath);
    checkDistinct (outputFile, inputFile, "input");
    checkDistinct (stateFile, inputFile, "input");
    checkDistinct (stateFile, outputFile, "output");

    auto processor = createProcessor (source.numChannels);
    if (options.statePath.isNotEmpty())
    {
        const auto state = readStateFile (*processor, OutputPaths::resolve (options.statePath));
        processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }
    if (mode.has_value())
        processor->currentOsMode = *mode; // prepareToPlay builds the oversampler for it
    for (const auto& note : ParameterSettings::apply (*processor, options.parameters))
        printNote (note);

    PendingWavFile output (outputFile, source.sampleRate, source.numChannels, options.floatOutput);
    std::optional<PendingFile> savedState;
    if (stateFile != juce::File())
        savedState.emplace (stateFile);

    RenderSettings settings;
    settings.compensateLatency = options.compensateLatency;

    ProgressBar progress (static_cast<double> (source.lengthInSamples) / source.sampleRate);
    const auto result = renderOffline (
        *processor, source, settings,
        {[&output] (const juce::AudioBuffer<float>& block, int start, int numSamples)
         { output.write (block, start, numSamples); },
         [&progress] (double fraction) { progress.update (fraction); }, Interruption::requested});
    progress.finish();

    if (savedState.has_value())
        writeStateFile (*processor, savedState->getTemporaryFile());
    if (Interruption::requested())
        throw ToolError::interrupted();
    checkFiniteOutput (result, source.sampleRate);

    output.commit();
    if (savedState.has_value())
        savedState->commit();

    if (!options.floatOutput && result.output.getPeak() > 1.0f)
        printNote (
            "the output goes above 0 dBFS and is clipped in the integer WAV file; --float keeps it whole");

    printSummary (result, {input->description,
                           ParameterSettings::describeValues (*processor) + ", mode " +
                               OversamplingModeNames::describe (processor->currentOsMode),
                           outputFile, output.describeFormat(), source.sampleRate, source.lengthInSamples,
                           settings.blockSize, settings.compensateLatency});
    return ExitCodes::success;
}
} // namespace

int main (int argc, char* argv[])
{
    Interruption::installHandlers();

    // The processor's parameter tree runs a timer, which needs JUCE's message manager.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    try
    {
        return run (juce::StringArray (argv + 1, argc - 1));
    }
    catch (const ToolError& error)
    {
        printError (error.what());
        return error.exitCode;
    }
}
