#include "OutputPaths.h"

#include <sys/stat.h>

juce::File OutputPaths::resolve (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::File OutputPaths::chooseOutput (const RenderOptions& options)
{
    if (options.outputPath.isNotEmpty())
        return resolve (options.outputPath);

    if (options.inputPath.isEmpty())
        return resolve (demoFileName);

    const auto input = resolve (options.inputPath);
    return input.getSiblingFile (input.getFileNameWithoutExtension() + renderedSuffix);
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
