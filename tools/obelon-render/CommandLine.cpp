#include "CommandLine.h"

#include "ToolError.h"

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

bool isFlag (const OptionWord& option, const char* name)
{
    if (option.name != name)
        return false;
    if (option.hasInlineValue)
        throw ToolError::usage (option.spelling() + " takes no value");
    return true;
}
} // namespace

RenderOptions parseCommandLine (const juce::StringArray& arguments)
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
        else if (argument == "-o")
        {
            options.outputPath = cursor.valueFor (splitOption (argument));
        }
        else if (argument.startsWith ("--"))
        {
            const auto option = splitOption (argument);

            if (isFlag (option, "float"))
                options.floatOutput = true;
            else if (isFlag (option, "no-latency-compensation"))
                options.compensateLatency = false;
            else if (option.name == "output")
                options.outputPath = cursor.valueFor (option);
            else if (option.name == "mode")
                options.modeName = cursor.valueFor (option);
            else if (option.name == "state")
                options.statePath = cursor.valueFor (option);
            else if (option.name == "save-state")
                options.saveStatePath = cursor.valueFor (option);
            else
                options.parameters.push_back ({option.name, cursor.valueFor (option)});
        }
        else if (argument.startsWith ("-") && argument.length() > 1)
        {
            throw ToolError::usage ("unknown option " + argument);
        }
        else if (options.inputPath.isEmpty())
        {
            options.inputPath = argument;
        }
        else
        {
            throw ToolError::usage ("one input file at a time: '" + options.inputPath + "' and '" + argument +
                                    "'");
        }
    }

    return options;
}

juce::String usageText (const juce::String& parameterHelp)
{
    const juce::String options = R"(Usage: obelon-render [options] [INPUT] [-o OUTPUT]

Runs the VEK Obelon Tube Compressor on an audio file, as a host does when it renders offline.
INPUT is a mono or stereo WAV, AIFF or FLAC file; without one, a built-in demo signal (drums and
bass, stereo) is rendered to ./obelon-demo.wav. OUTPUT is a WAV file at the input's sample rate;
by default INPUT's name with "-obelon.wav" in INPUT's folder.

Options:
  -o, --output FILE            where to write the result (an existing file is replaced at the end)
  --float                      write 32-bit float samples instead of 24-bit integers
  --mode normal|hd|hyper       oversampling: 2x, 4x or 8x (default: normal, or the loaded state's)
  --state FILE                 load a saved state document first; the options below override it
  --save-state FILE            write the state document used for this render
  --no-latency-compensation    keep the oversampler's delay (and lose that many samples at the end)
  -h, --help                   this text

Parameters, by their host IDs, in the units the host shows (a value outside the range is clamped,
as a host does, and the tool says so):
)";

    return options + parameterHelp + "\nExit status: " + juce::String (ExitCodes::success) + " done, " +
           juce::String (ExitCodes::fileProblem) + " a file problem, " + juce::String (ExitCodes::usage) +
           " a wrong command line, " + juce::String (ExitCodes::interrupted) + " interrupted.\n";
}
