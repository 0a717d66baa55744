// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputFormats.h"

#include "ToolError.h"

#include <functional>

namespace
{
// Bit depth of every integer output, whichever format is chosen.
constexpr int kIntegerBits = 24;
constexpr int kFloatBits = 32; // JUCE's WAV writer stores 32-bit samples as IEEE floats

struct WritableFormat
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioFormat>()> make;
    bool holdsFloat;
};

// The first is the one for a name without an extension. Each format's extensions are its own.
const WritableFormat kWritable[]{
    {"WAV", [] { return std::make_unique<juce::WavAudioFormat>(); }, true},
    {"AIFF", [] { return std::make_unique<juce::AiffAudioFormat>(); }, false},
    {"FLAC", [] { return std::make_unique<juce::FlacAudioFormat>(); }, false},
};

// Builds "NAME (extensions), NAME (extensions) and NAME (extensions)": every name but the last is
// joined with commas, then the last is appended after "and". This expects kWritable to hold at
// least two entries.
juce::String listOfFormats()
{
    juce::StringArray names;
    for (const auto& writable : kWritable)
        names.add (juce::String (writable.name) + " (" +
                   writable.make()->getFileExtensions().joinIntoString (" ") + ")");
    return names.joinIntoString (", ", 0, names.size() - 1) + " and " + names[names.size() - 1];
}

// A name without an extension takes the first entry (WAV). Otherwise the first format whose
// canHandleFile accepts the file wins, and nullptr means no format here writes it. Each test
// builds a fresh format object through make().
const WritableFormat* findFormat (const juce::File& output)
{
    if (output.getFileExtension().isEmpty())
        return &kWritable[0];
    for (const auto& writable : kWritable)
        if (writable.make()->canHandleFile (output))
            return &writable;
    return nullptr;
}

// The first format that holds floats, which is WAV in kWritable. If no entry did, the first entry
// would be returned.
const WritableFormat& floatFormat()
{
    for (const auto& writable : kWritable)
        if (writable.holdsFloat)
            return writable;
    return kWritable[0];
}
} // namespace

juce::String OutputFormat::describe() const
{
    return juce::String (bitsPerSample) + "-bit " + (floatSamples ? "float " : "") + name;
}

// For an integer file the note counts the clipped samples and suggests a way out. If this format
// is the float-capable one, the advice is --float alone; otherwise it is to write that format
// instead, with --float.
juce::String OutputFormat::clippingNote (juce::int64 clippedSamples) const
{
    if (floatSamples)
        return {};
    const juce::String floatName (floatFormat().name);
    return "the output goes above 0 dBFS and is clipped in the " + describe() + " file (" +
           juce::String (clippedSamples) + (clippedSamples == 1 ? " sample" : " samples") +
           "; the figures above are the file's); " +
           (name == floatName ? "--float keeps it whole"
                              : "a " + floatName + " output with --float keeps it whole");
}

// The unknown extension is refused before the float check, so `--float` on an unwritable name
// reports the extension.
OutputFormat OutputFormats::choose (const juce::File& output, bool floatSamples)
{
    const auto* writable = findFormat (output);
    if (writable == nullptr)
        throw ToolError::usage ("-o " + output.getFileName() + ": the renderer writes " + listOfFormats() +
                                " files; name the output with one of those extensions");
    if (floatSamples && !writable->holdsFloat)
        throw ToolError::usage ("--float: " + juce::String (writable->name) +
                                " files hold integer samples only; name the output ." +
                                juce::String (floatFormat().name).toLowerCase() + " for " +
                                juce::String (kFloatBits) + "-bit float samples");

    OutputFormat chosen;
    chosen.format = writable->make();
    chosen.name = writable->name;
    chosen.floatSamples = floatSamples;
    // 32 bits only for float output; every integer format gets 24.
    chosen.bitsPerSample = floatSamples ? kFloatBits : kIntegerBits;
    return chosen;
}
