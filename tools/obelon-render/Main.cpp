// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchRender.h"
#include "CommandLine.h"
#include "ConsoleReport.h"
#include "FactoryPresets.h"
#include "FileRender.h"
#include "Interruption.h"
#include "KeyFile.h"
#include "OutputPaths.h"
#include "OversamplingModeNames.h"
#include "ParameterSettings.h"
#include "PendingFile.h"
#include "ProcessorSetup.h"
#include "ToolError.h"

#include <iostream>
#include <optional>

namespace
{
// Runs the command-line renderer: main installs the signal handlers, starts JUCE and turns a
// ToolError from run into a printed message and its exit code. run parses the arguments against a
// probe processor's parameter ids and answers help, version and the preset list at once. Otherwise
// it reads the settings on a probe of the edition the render needs, checks any key against every
// input, plans the jobs and stages --save-state. Fewer than two inputs render here with their own
// progress bar; more go to renderBatch, and the state is committed only when a render was written.
void printHelp (NorrowAudioProcessor& processor)
{
    std::cout << usageText (ParameterSettings::describeRanges (processor));
}

// Reads everything the command line names besides the inputs, and tries it on a processor of
// its own, so that a wrong option stops the run before any file is touched. That processor also
// writes --save-state: every file is rendered with the same state.
ProcessorSettings readSettings (const RenderOptions& options, NorrowAudioProcessor& processor)
{
    ProcessorSettings settings;
    if (options.modeName.isNotEmpty())
        settings.mode = OversamplingModeNames::parse (options.modeName);
    settings.parameters = options.parameters;
    settings.keyed = options.keyPath.isNotEmpty();
    if (options.statePath.isNotEmpty())
        settings.state = readStateFile (processor, OutputPaths::resolve (options.statePath));
    // Checked after --state, so a factory preset replaces any state read from a file.
    if (options.presetName.isNotEmpty())
    {
        const auto* preset = FactoryPresets::find (options.presetName.toStdString());
        if (preset == nullptr)
            throw ToolError::usage ("there is no factory preset '" + options.presetName +
                                    "'; --list-presets shows them");
        settings.state = juce::MemoryBlock (preset->document.data(), preset->document.size());
    }

    // Applying the settings here throws a usage error for a bad parameter before any file is
    // opened, and prints a note for each clamped value.
    for (const auto& note : settings.applyTo (processor))
        printNote (note);
    return settings;
}

void renderOne (const FileJob& job, const ProcessorSettings& settings, const FileRenderOptions& renderOptions)
{
    // Created by the started callback, which renderFile calls once the input is open, so no bar
    // shows for a render that fails before then.
    std::optional<ProgressBar> progress;
    const auto report = renderFile (job, settings, renderOptions,
                                    {[&progress] (double audioSeconds) { progress.emplace (audioSeconds); },
                                     [&progress] (double fraction) { progress->update (fraction); }});
    if (progress.has_value())
        progress->finish();

    if (report.clippingNote.isNotEmpty())
        printNote (report.clippingNote);

    printSummary (report.result, {report.sourceDescription, report.keyDescription, report.keyLengthNote,
                                  report.settingsDescription, report.output, report.outputFormat,
                                  report.picture, report.sampleRate, report.lengthInSamples,
                                  renderOptions.render.blockSize, renderOptions.render.compensateLatency});
}

int run (const juce::StringArray& arguments)
{
    const auto probe = createProcessor (2);
    const auto options = parseCommandLine (arguments, ParameterSettings::ids (*probe));
    if (options.showHelp)
    {
        printHelp (*probe);
        return ExitCodes::success;
    }
    if (options.showVersion)
    {
        std::cout << versionText() << std::endl;
        return ExitCodes::success;
    }
    if (options.listPresets)
    {
        for (const auto& preset : FactoryPresets::all())
            std::cout << preset.name << "\n";
        return ExitCodes::success;
    }

    // A keyed run renders with the sidechain edition, whose state --save-state writes.
    const auto keyFile = options.keyPath.isEmpty() ? juce::File() : OutputPaths::resolve (options.keyPath);
    // Keyed renders use the sidechain edition this call builds; without a key the plain probe
    // reads the settings.
    const auto keyedProbe = keyFile == juce::File() ? nullptr : createProcessor (2, 2);
    auto& settingsProbe = keyedProbe != nullptr ? *keyedProbe : *probe;
    const auto settings = readSettings (options, settingsProbe);

    if (keyFile != juce::File())
    {
        juce::Array<juce::File> inputs;
        for (const auto& path : options.inputPaths)
            inputs.add (OutputPaths::resolve (path));
        // Every input is checked against the key before any job is planned or any file written.
        KeyFile::checkItServes (keyFile, inputs);
    }

    const auto stateFile =
        options.saveStatePath.isEmpty() ? juce::File() : OutputPaths::resolve (options.saveStatePath);
    const auto jobs = OutputPaths::planJobs (options, stateFile);

    std::optional<PendingFile> savedState;
    if (stateFile != juce::File())
    {
        savedState.emplace (stateFile);
        // Written now into the pending file's temporary file, from the processor the settings were
        // applied to; committed below only when the renders allow it.
        writeStateFile (settingsProbe, savedState->getTemporaryFile());
    }

    FileRenderOptions renderOptions;
    renderOptions.render.compensateLatency = options.compensateLatency;
    renderOptions.floatOutput = options.floatOutput;
    renderOptions.render.measureLoudness = options.measureLoudness;
    renderOptions.key = keyFile;

    if (options.inputPaths.size() < 2)
    {
        renderOne (jobs.front(), settings, renderOptions);
        // Reached only when the render returned, so a failed render leaves the state uncommitted.
        if (savedState.has_value())
            savedState->commit();
        return ExitCodes::success;
    }

    const auto batch = renderBatch (jobs, settings, renderOptions, options.jobs);
    // The state that went with the renders, kept once any of them was written.
    if (savedState.has_value() && batch.written > 0 && batch.exitCode != ExitCodes::interrupted)
        savedState->commit();
    return batch.exitCode;
}
} // namespace

int main (int argc, char* argv[])
{
    // Installed first, so from here on a first Ctrl-C raises the flag instead of ending the
    // process.
    Interruption::installHandlers();

    // The processor's parameter tree runs a timer, which needs JUCE's message manager.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    try
    {
        // Only ToolError is caught here; its message is printed and its own exit code returned.
        return run (readArguments (argc, argv));
    }
    catch (const ToolError& error)
    {
        printError (error.message);
        return error.exitCode;
    }
}
