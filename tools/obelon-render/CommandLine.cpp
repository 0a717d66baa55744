// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "OutsideText.h"
#include "PlotLayout.h"
#include "RenderLimits.h"
#include "ToolError.h"

#include <cstring>

namespace
{
// "--name=value" and "--name value" are both accepted; the value may start with '-' (-18 dB).
struct OptionWord
{
    juce::String name; // without the dashes
    juce::String inlineValue;
    bool hasInlineValue = false;

    juce::String spelling() const { return (name.length() == 1 ? "-" : "--") + name; }
};

OptionWord splitOption (const juce::String& argument)
{
    const auto body = argument.trimCharactersAtStart ("-");
    const auto equals = body.indexOfChar ('=');
    if (equals < 0)
        return {body, {}, false};
    return {body.substring (0, equals), body.substring (equals + 1), true};
}

class ArgumentCursor
{
public:
    explicit ArgumentCursor (const juce::StringArray& argumentsToRead)
        : arguments (argumentsToRead)
    {
    }

    bool atEnd() const { return index >= arguments.size(); }
    juce::String next() { return arguments[index++]; }
    juce::String peek() const { return arguments[index]; }

    juce::String valueFor (const OptionWord& option)
    {
        if (option.hasInlineValue)
            return option.inlineValue;
        if (atEnd())
            throw ToolError::usage (option.spelling() + " needs a value");
        return next();
    }

private:
    const juce::StringArray& arguments;
    int index = 0;
};

// --plot takes a value only when it names a PNG file, so that "--plot take.wav" still reads
// take.wav as an input.
bool isPictureName (const juce::String& word)
{
    return word.endsWithIgnoreCase (".png");
}

int parseJobs (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (!trimmed.containsOnly ("0123456789") || trimmed.isEmpty() || trimmed.getLargeIntValue() < 1 ||
        trimmed.getLargeIntValue() > RenderLimits::maxJobs)
        throw ToolError::usage ("--jobs takes a whole number from 1 to " +
                                juce::String (RenderLimits::maxJobs) + ", not '" + text + "'");
    return trimmed.getIntValue();
}

bool isFlag (const OptionWord& option, const char* name)
{
    if (option.name != name)
        return false;
    if (option.hasInlineValue)
        throw ToolError::usage (option.spelling() + " takes no value");
    return true;
}
} // namespace

juce::StringArray readArguments (int argc, const char* const* argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
    {
        const auto size = std::strlen (argv[i]);
        const auto text = OutsideText::decode (argv[i], size);
        if (!text.has_value())
            throw ToolError::usage (
                "argument " + juce::String (i) + " ('" + OutsideText::escaped (argv[i], size) +
                "') is not UTF-8 text, which every name and value must be (convmv renames "
                "files named in another encoding)");
        arguments.add (*text);
    }
    return arguments;
}

ToolError unknownOption (const juce::String& name, const juce::StringArray& parameterIds)
{
    return ToolError::usage ("unknown option or parameter --" + name +
                             " (parameters: " + parameterIds.joinIntoString (", ") + "; see --help)");
}

RenderOptions parseCommandLine (const juce::StringArray& arguments, const juce::StringArray& parameterIds)
{
    RenderOptions options;
    ArgumentCursor cursor (arguments);

    while (!cursor.atEnd())
    {
        const auto argument = cursor.next();

        if (argument == "-h" || argument == "--help")
        {
            options.showHelp = true;
        }
        else if (argument == "--version")
        {
            options.showVersion = true;
        }
        else if (argument == "-o")
        {
            options.outputPath = cursor.valueFor (splitOption (argument));
        }
        else if (argument.startsWith ("--"))
        {
            const auto option = splitOption (argument);

            if (isFlag (option, "float"))
                options.floatOutput = true;
            else if (isFlag (option, "no-loudness"))
                options.measureLoudness = false;
            else if (isFlag (option, "no-latency-compensation"))
                options.compensateLatency = false;
            else if (isFlag (option, "list-presets"))
                options.listPresets = true;
            else if (option.name == "preset")
                options.presetName = cursor.valueFor (option);
            else if (option.name == "output")
                options.outputPath = cursor.valueFor (option);
            else if (option.name == "mode")
                options.modeName = cursor.valueFor (option);
            else if (option.name == "state")
                options.statePath = cursor.valueFor (option);
            else if (option.name == "save-state")
                options.saveStatePath = cursor.valueFor (option);
            else if (option.name == "key")
            {
                // A second key reads like one per input, which a batch does not have.
                if (options.keyPath.isNotEmpty())
                    throw ToolError::usage ("--key given twice: one key serves every input");
                options.keyPath = cursor.valueFor (option);
                if (options.keyPath.isEmpty())
                    throw ToolError::usage ("--key needs a file name");
            }
            else if (option.name == "jobs")
                options.jobs = parseJobs (cursor.valueFor (option));
            else if (option.name == "plot")
            {
                options.plot = true;
                if (option.hasInlineValue || (!cursor.atEnd() && isPictureName (cursor.peek())))
                    options.plotPath = cursor.valueFor (option);
            }
            else if (parameterIds.contains (option.name, true))
                options.parameters.push_back ({option.name, cursor.valueFor (option)});
            else
                throw unknownOption (option.name, parameterIds);
        }
        else if (argument.startsWith ("-") && argument.length() > 1)
        {
            throw ToolError::usage ("unknown option " + argument);
        }
        else
        {
            options.inputPaths.add (argument);
        }
    }

    if (options.presetName.isNotEmpty() && options.statePath.isNotEmpty())
        throw ToolError::usage ("--preset and --state both give the settings to start from: choose one");

    if (options.plot && !options.measureLoudness)
        throw ToolError::usage ("--plot draws the loudness, which --no-loudness leaves out: choose one");

    if (options.keyPath.isNotEmpty() && options.inputPaths.isEmpty())
        throw ToolError::usage ("--key keys an INPUT file: name one (the built-in demo takes no key)");

    if (options.plotPath.isNotEmpty() && options.inputPaths.size() > 1)
        throw ToolError::usage ("with several inputs, --plot takes no file name: it writes a picture beside "
                                "each output");

    return options;
}

juce::String versionText()
{
    return juce::String ("obelon-render ") + JucePlugin_VersionString + " (" + JucePlugin_Name + ")";
}

juce::String usageText (const juce::String& parameterHelp)
{
    const juce::String options = R"(Usage: obelon-render [options] [INPUT] [-o OUTPUT]
       obelon-render [options] INPUT INPUT... [-o FOLDER]
       obelon-render [options] INPUT... --key KEY [-o OUTPUT|FOLDER]

Runs the VEK Obelon Tube Compressor on audio files, as a host does when it renders offline.
An INPUT is a mono or stereo WAV, AIFF or FLAC file; without one, a built-in demo signal (drums
and bass, stereo) is rendered to ./obelon-demo.wav. The output is at the input's sample rate and
in the format its name asks for: WAV (.wav, .bwf, or no extension), AIFF (.aiff, .aif) or FLAC
(.flac); OUTPUT, or by default INPUT's name with "-obelon.wav" in INPUT's folder.

Several inputs are rendered in parallel, each by a processor of its own, as it renders alone.
With -o, FOLDER (made when missing) receives each output under its input's name with ".wav";
without -o, each output goes beside its input. A file that fails is reported and the others go
on; the exit status is then 1. On a terminal a progress line shows the files done, the files
being rendered and the time left.

Options:
  -o, --output FILE|FOLDER     where to write the result (an existing file is replaced at the end;
                               through a symbolic link, the file it names); a name ending with '/'
                               or an existing folder receives the output under INPUT's name
  --jobs N                     render N files at a time (default: one per core)
  --plot [FILE.png]            draw a {PICTURE} picture of the render: input and output levels,
                               loudness and the gain reduction over time, the static curve of the
                               settings and the loudness figures; without a name (always with
                               several inputs) beside each output, named like it with ".png"
  --float                      write 32-bit float samples instead of 24-bit integers (WAV only)
  --no-loudness                leave the loudness out of the summary: measuring true peak takes
                               longer than the compressor itself in NORMAL
  --mode normal|hd|hyper       oversampling: 2x, 4x or 8x (default: normal, or the loaded state's)
  --state FILE                 load a saved state document first; the options below override it
  --preset NAME                start from a factory preset instead ("Drum Bus", or drum-bus);
                               the options below override it
  --list-presets               print the factory presets' names and exit
  --save-state FILE            write the state document used for the render
  --key KEY                    the detector hears KEY instead of the input, sample for sample, as
                               through a sidechain: a mono or stereo file at the input's sample rate,
                               padded with silence when shorter, cut at the input's end when longer;
                               rendered with the sidechain edition, Key External (whatever --state or
                               --preset says). With several inputs the one key serves them all, and
                               each must be at its sample rate
  --no-latency-compensation    keep the oversampler's delay (and lose that many samples at the end)
  -h, --help                   this text
  --version                    the version, and nothing else

Parameters, by their host IDs, as plain numbers in these units (a value outside the range is
clamped, as a host does, and the tool says so):
)";

    return options.replace ("{PICTURE}",
                            juce::String (PlotLayout::width) + " x " + juce::String (PlotLayout::height)) +
           parameterHelp + "\nExit status: " + juce::String (ExitCodes::success) + " done, " +
           juce::String (ExitCodes::fileProblem) + " a file problem (in a batch: any file failed), " +
           juce::String (ExitCodes::usage) + " a wrong command line,\n" +
           juce::String (ExitCodes::interrupted) +
           " interrupted (Ctrl-C; a second Ctrl-C stops at once). Nothing half-written is left behind.\n";
}
