// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputPaths.h"

#include "OutputFormats.h"
#include "OutsideText.h"
#include "SymbolicLinks.h"
#include "ToolError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::File outputFor (const RenderOptions& options, const juce::File& input, const juce::File& folder)
{
    if (folder != juce::File())
        return folder.getChildFile (input == juce::File() ? juce::String (OutputPaths::demoFileName)
                                                          : input.getFileNameWithoutExtension() + ".wav");
    if (options.outputPath.isNotEmpty())
        return OutputPaths::resolve (options.outputPath);
    if (input == juce::File())
        return OutputPaths::resolve (OutputPaths::demoFileName);
    return input.getSiblingFile (input.getFileNameWithoutExtension() + OutputPaths::renderedSuffix);
}

juce::File pictureFor (const RenderOptions& options, const juce::File& output)
{
    if (!options.plot)
        return {};
    if (options.plotPath.isNotEmpty())
        return OutputPaths::resolve (options.plotPath);
    return output.withFileExtension (OutputPaths::pictureExtension);
}

// -o names a folder with several inputs, and with one (or the demo) when it ends with a slash or
// names an existing folder, as "cp" reads it.
juce::File outputFolder (const RenderOptions& options)
{
    if (options.outputPath.isEmpty())
        return {};

    const auto several = options.inputPaths.size() > 1;
    const auto slash = options.outputPath.endsWithChar ('/');
    const auto path = OutputPaths::resolve (options.outputPath);
    if (!several && !slash && !path.isDirectory())
        return {};

    if (path.existsAsFile())
        throw ToolError::usage ((several ? juce::String ("with several inputs, -o names a folder")
                                         : "-o " + options.outputPath + " names a folder") +
                                ", and '" + path.getFullPathName() + "' is a file");
    return path;
}

// Where a write to `file` lands: the links at its end followed, whether or not the last one's file
// exists yet, and its folder's path made canonical (links, "..") when the folder exists.
juce::File landingPlace (const juce::File& file)
{
    juce::File target;
    try
    {
        target = SymbolicLinks::followToTheEnd (file);
    }
    catch (const ToolError& error)
    {
        throw ToolError::file ("cannot write '" + file.getFullPathName() + "': " + error.message);
    }

    char folder[PATH_MAX];
    if (realpath (target.getParentDirectory().getFullPathName().toRawUTF8(), folder) == nullptr)
        return target;
    const auto folderText = OutsideText::decode (folder, std::strlen (folder));
    return folderText.has_value() ? juce::File (*folderText).getChildFile (target.getFileName()) : target;
}

// Under either name, or through a link or a hard link to a file that exists.
bool sameExistingFile (const juce::File& a, const juce::File& b)
{
    return a == b || OutputPaths::sameFile (a, b);
}

// Everything a run writes, each with what it is ("output of 'take.wav'"), checked against the
// inputs and against each other.
struct Written
{
    juce::File file; // none: nothing of this kind is written
    juce::String what;
    bool isSavedState = false;
};

// An input as the user typed it, for messages.
struct Input
{
    juce::File file; // none: the demo
    juce::String typed;
};

// A file the run reads, which nothing it writes may replace: each input, the key and the --state
// document.
struct ReadFile
{
    juce::File file;
    juce::String what; // "the input 'take.wav'"
    bool isState = false;
};

void checkDistinct (const std::vector<Written>& written, const std::vector<ReadFile>& read)
{
    std::vector<juce::File> landings;
    for (const auto& entry : written)
        landings.push_back (entry.file == juce::File() ? juce::File() : landingPlace (entry.file));

    for (size_t i = 0; i < written.size(); ++i)
    {
        const auto& file = written[i].file;
        if (file == juce::File())
            continue;
        // What is read exists, so stat() finds any link or hard link to it; the landing place is
        // where the write goes, as the kernel follows the links. --save-state may name the --state
        // document: saving the settings back where they came from is asked for in so many words.
        for (const auto& source : read)
            if (!(written[i].isSavedState && source.isState) &&
                (sameExistingFile (file, source.file) || sameExistingFile (landings[i], source.file)))
                throw ToolError::usage ("the " + written[i].what + ", '" + file.getFullPathName() +
                                        "', would overwrite " + source.what + "; choose another name");
        for (size_t j = 0; j < i; ++j)
            if (written[j].file != juce::File() &&
                (sameExistingFile (file, written[j].file) || landings[i] == landings[j]))
                throw ToolError::usage ("the " + written[j].what + " and the " + written[i].what +
                                        " would both be written to '" + landings[i].getFullPathName() +
                                        "'; choose other names");
    }
}
} // namespace

juce::File OutputPaths::currentFolder()
{
    std::vector<char> path (PATH_MAX);
    while (getcwd (path.data(), path.size()) == nullptr)
    {
        if (errno != ERANGE)
            throw ToolError::file ("cannot tell the current folder: " +
                                   juce::String::fromUTF8 (std::strerror (errno)));
        path.resize (path.size() * 2);
    }

    const auto length = std::strlen (path.data());
    const auto text = OutsideText::decode (path.data(), length);
    if (!text.has_value())
        throw ToolError::file ("the current folder's path is not UTF-8 text ('" +
                               OutsideText::escaped (path.data(), length) +
                               "'); name the files by their full paths");
    return juce::File (*text);
}

juce::File OutputPaths::resolve (const juce::String& path)
{
    const auto absolute =
        juce::File::isAbsolutePath (path) ? path : currentFolder().getFullPathName() + "/" + path;
    return SymbolicLinks::asTheKernelFinds (absolute.toStdString());
}

std::vector<FileJob> OutputPaths::planJobs (const RenderOptions& options, const juce::File& savedState)
{
    std::vector<Input> inputs;
    for (const auto& path : options.inputPaths)
        inputs.push_back ({resolve (path), "'" + path + "'"});
    if (inputs.empty())
        inputs.push_back ({juce::File(), "the built-in demo"});

    const auto folder = outputFolder (options);

    std::vector<FileJob> jobs;
    std::vector<Written> written;
    for (const auto& input : inputs)
    {
        const auto output = outputFor (options, input.file, folder);
        jobs.push_back ({input.file, output, pictureFor (options, output)});
        written.push_back ({output, "output of " + input.typed});
        written.push_back ({jobs.back().plot, "picture of " + input.typed});
    }
    written.push_back ({savedState, "saved state", true});

    std::vector<ReadFile> read;
    for (const auto& input : inputs)
        if (input.file != juce::File())
            read.push_back ({input.file, "the input " + input.typed});
    if (options.statePath.isNotEmpty())
        read.push_back (
            {resolve (options.statePath), "the state document '" + options.statePath + "'", true});
    if (options.keyPath.isNotEmpty())
        read.push_back ({resolve (options.keyPath), "the key '" + options.keyPath + "'"});

    checkDistinct (written, read);
    // Refused before anything is made: an output whose name asks for no format written here.
    for (const auto& job : jobs)
        OutputFormats::choose (job.output, options.floatOutput);

    if (folder != juce::File() && !folder.isDirectory())
        if (const auto made = folder.createDirectory(); made.failed())
            throw ToolError::file ("cannot make the folder '" + folder.getFullPathName() +
                                   "': " + made.getErrorMessage());
    return jobs;
}

bool OutputPaths::sameFile (const juce::File& a, const juce::File& b)
{
    // Device and inode: "./in.wav", "../x/in.wav", a symbolic or a hard link all compare equal.
    struct stat first
    {
    };
    struct stat second
    {
    };
    return stat (a.getFullPathName().toRawUTF8(), &first) == 0 &&
           stat (b.getFullPathName().toRawUTF8(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool OutputPaths::isRegularFile (const juce::File& file)
{
    struct stat status
    {
    };
    return stat (file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISREG (status.st_mode);
}
