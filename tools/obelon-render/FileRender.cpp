// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileRender.h"

#include "AudioFileIO.h"
#include "DemoSignal.h"
#include "FiniteOutput.h"
#include "Interruption.h"
#include "KeyFile.h"
#include "OversamplingModeNames.h"
#include "ParameterSettings.h"
#include "ProcessorSetup.h"
#include "RenderPlot.h"
#include "ToolError.h"

namespace
{
juce::String channelsText (int numChannels)
{
    // Any count other than one is called stereo.
    return numChannels == 1 ? "mono" : "stereo";
}

// "/takes/in.wav (WAV, stereo)"
juce::String describeFile (const juce::File& file, const juce::AudioFormatReader& reader)
{
    return file.getFullPathName() + " (" + reader.getFormatName() + ", " +
           channelsText (static_cast<int> (reader.numChannels)) + ")";
}

// The samples to render and what the summary calls them. It owns what `source` reads from, so it
// stays where it was made.
struct LoadedInput
{
    // Set only for a file input; the demo branch leaves it null.
    std::unique_ptr<AudioInput> file;
    // Holds the demo samples; the demo's read callback refers to this buffer, which is why the
    // struct lives on the heap and is never moved.
    juce::AudioBuffer<float> demo;
    RenderSource source;
    juce::String description;
};

std::unique_ptr<LoadedInput> loadInput (const juce::File& file)
{
    auto input = std::make_unique<LoadedInput>();

    // A default (empty) File stands for the demo signal rather than a path.
    if (file == juce::File())
    {
        input->demo = DemoSignal::generate();
        const auto& demo = input->demo;
        // The trailing nullopt leaves the source without a key; loadKey fills it in afterwards.
        input->source = {DemoSignal::sampleRate, demo.getNumChannels(), demo.getNumSamples(),
                         [&demo] (juce::AudioBuffer<float>& destination, juce::int64 position, int numSamples)
                         {
                             // Reads the demo straight from memory; the position is cast to int,
                             // which fits because the demo is only a few seconds long.
                             for (int channel = 0; channel < demo.getNumChannels(); ++channel)
                                 destination.copyFrom (channel, 0, demo, channel, static_cast<int> (position),
                                                       numSamples);
                         },
                         std::nullopt};
        input->description = "the built-in demo signal (drums and bass, stereo)";
    }
    else
    {
        input->file = std::make_unique<AudioInput> (file);
        auto& audio = *input->file;
        const auto& reader = audio.getReader();
        // The callback captures the AudioInput by reference, so the file it reads must outlive the
        // render; the unique_ptr in LoadedInput keeps it alive.
        input->source = {reader.sampleRate, static_cast<int> (reader.numChannels), reader.lengthInSamples,
                         [&audio] (juce::AudioBuffer<float>& destination, juce::int64 position,
                                   int numSamples) { audio.read (destination, position, numSamples); },
                         std::nullopt};
        input->description = describeFile (file, reader);
    }

    return input;
}

// The key as the render's source reads it, and what the summary says of it. It owns the file the
// source's key reads from, so it stays where it was made.
struct LoadedKey
{
    std::unique_ptr<AudioInput> file;
    juce::String description;
    juce::String lengthNote;
};

std::unique_ptr<LoadedKey> loadKey (const juce::File& file, const juce::File& inputFile, LoadedInput& input)
{
    auto key = std::make_unique<LoadedKey>();
    // Opened in the key role, so errors about it can tell it apart from the input.
    key->file = std::make_unique<AudioInput> (file, AudioInput::Role::key);
    auto& audio = *key->file;
    const auto& reader = audio.getReader();
    auto& source = input.source;
    // The sample rates are checked before the key is attached, so a mismatch throws while the
    // input's source is still unchanged.
    KeyFile::checkRate (file, reader.sampleRate, inputFile, source.sampleRate);

    // The key is written into the input's own source, so the render reads input and key through
    // one RenderSource.
    source.key = KeySource{static_cast<int> (reader.numChannels), reader.lengthInSamples,
                           [&audio] (juce::AudioBuffer<float>& destination, juce::int64 position,
                                     int numSamples) { audio.read (destination, position, numSamples); }};
    key->description = describeFile (file, reader);
    // The note compares the key's length with the input's, in frames at the input's rate.
    key->lengthNote =
        KeyFile::describeLength (reader.lengthInSamples, source.lengthInSamples, source.sampleRate);
    return key;
}

} // namespace

juce::StringArray ProcessorSettings::applyTo (NorrowAudioProcessor& processor) const
{
    // The saved state goes first, so an explicit mode and explicit parameters then override what
    // it holds.
    if (state.has_value())
        processor.setStateInformation (state->getData(), static_cast<int> (state->getSize()));
    if (mode.has_value())
        processor.setOversamplingMode (*mode);
    auto notes = ParameterSettings::apply (processor, parameters);
    // Listening to the key comes last, after parameters and state that might otherwise leave the
    // detector on the input.
    if (keyed)
        listenToTheKey (processor);
    // The notes come from the parameter step alone, for the caller to print.
    return notes;
}

FileRenderReport renderFile (const FileJob& job, const ProcessorSettings& settings,
                             const FileRenderOptions& options, const FileRenderCallbacks& callbacks)
{
    const auto input = loadInput (job.input);
    // The key is loaded after the input because it writes its reader into the input's source.
    const auto key = options.key == juce::File() ? nullptr : loadKey (options.key, job.input, *input);
    const auto& source = input->source;
    // The audio length in seconds goes out before any processing, so the caller can decide on a
    // progress bar.
    callbacks.started (static_cast<double> (source.lengthInSamples) / source.sampleRate);

    // A render without a key asks for a processor with zero key channels.
    auto processor =
        createProcessor (source.numChannels, source.key.has_value() ? source.key->numChannels : 0);
    settings.applyTo (*processor);

    PendingAudioFile output (job.output, source.sampleRate, source.numChannels,
                             OutputFormats::choose (job.output, options.floatOutput));
    std::optional<PendingFile> plot;
    if (job.plot != juce::File())
        plot.emplace (job.plot);

    auto renderSettings = options.render;
    // Per-block history costs memory, so it is kept only when a picture will use it.
    renderSettings.keepHistory = plot.has_value();
    // Integer output formats are clipped to full scale during the render, and the clipped samples
    // are counted; float output keeps overs as they are.
    renderSettings.clipToFullScale = !output.getFormat().floatSamples;

    FileRenderReport report;
    report.result = renderOffline (*processor, source, renderSettings,
                                   {[&output] (const juce::AudioBuffer<float>& block, int start,
                                               int numSamples) { output.write (block, start, numSamples); },
                                    callbacks.progress, Interruption::requested});
    // The same interruption check stops the render loop; throwing here keeps a cut-short render
    // from being committed as if complete.
    if (Interruption::requested())
        throw ToolError::interrupted();
    checkFiniteOutput (report.result, source.sampleRate);

    report.sourceDescription = input->description;
    if (key != nullptr)
    {
        report.keyDescription = key->description;
        report.keyLengthNote = key->lengthNote;
    }
    // The settings are read back from the processor after the render, so they show values as
    // applied rather than as typed.
    report.settingsDescription = ParameterSettings::describeValues (*processor) + ", mode " +
                                 OversamplingModeNames::describe (processor->currentOsMode);
    report.outputFormat = output.getFormat().describe();
    // A note is made only when samples were actually clipped, and its wording comes from the
    // output format.
    if (report.result.clippedSamples > 0)
        report.clippingNote = output.getFormat().clippingNote (report.result.clippedSamples);
    report.output = job.output;
    report.picture = job.plot;
    report.sampleRate = source.sampleRate;
    report.lengthInSamples = source.lengthInSamples;

    if (plot.has_value())
        RenderPlot::write (
            plot->getTemporaryFile(),
            {job.input == juce::File() ? juce::String ("built-in demo") : job.input.getFileName(),
             options.key.getFileName(), OversamplingModeNames::describe (processor->currentOsMode),
             RenderPlot::describeSettings (*processor), RenderPlot::readCurveSettings (*processor),
             source.sampleRate, renderSettings.blockSize, report.result.inputLoudness.value_or (Loudness{}),
             report.result.outputLoudness.value_or (Loudness{})},
            report.result.history);

    // Both commits come only after the render, the finite-output check and the plot have all
    // succeeded; an exception before this point skips both.
    output.commit();
    if (plot.has_value())
        plot->commit();
    return report;
}
