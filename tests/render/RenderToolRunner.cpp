// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderToolRunner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{
constexpr int kExecFailedStatus = 127; // what a shell reports for a command it cannot run
constexpr int kSignalStatusBase = 128; // shells report death by signal N as 128 + N
// How often, in milliseconds, wait checks whether the child has ended.
constexpr int kPollIntervalMs = 2;
} // namespace

namespace
{
// Converts the arguments to std::string before fork, since nothing JUCE-based may run in the
// child.
std::vector<std::string> toBytes (const juce::StringArray& arguments)
{
    std::vector<std::string> bytes;
    for (const auto& argument : arguments)
        bytes.push_back (argument.toStdString());
    return bytes;
}
} // namespace

RunningTool::RunningTool (const juce::StringArray& arguments, const juce::File& workingDirectory,
                          const char* executable)
    : RunningTool (toBytes (arguments), workingDirectory.getFullPathName().toStdString(), executable)
{
}

RunningTool::RunningTool (const std::vector<std::string>& arguments, const std::string& workingDirectory,
                          const char* executable)
{
    // Everything the child needs is prepared before fork: between fork and exec only
    // async-signal-safe calls are allowed, and this process runs JUCE's threads.
    std::vector<std::string> words{executable};
    // argv[0] is the executable's path itself, and execv does not search PATH for it.
    words.insert (words.end(), arguments.begin(), arguments.end());

    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    const auto outputPath = outputCapture.getFile().getFullPathName().toStdString();
    const auto errorPath = errorCapture.getFile().getFullPathName().toStdString();

    pid = fork();
    if (pid == 0)
    {
        const auto out = open (outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const auto err = open (errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard output and error go to the two capture files, and the child moves into the
        // working directory. If any step or execv itself fails, the child leaves with 127. _exit
        // skips the exit handlers and destructors copied from the parent.
        if (out >= 0 && err >= 0 && chdir (workingDirectory.c_str()) == 0 && dup2 (out, STDOUT_FILENO) >= 0 &&
            dup2 (err, STDERR_FILENO) >= 0)
            execv (argv[0], argv.data());
        _exit (kExecFailedStatus);
    }
}

RunningTool::~RunningTool()
{
    // A child still running when the object goes away is killed and reaped, so no stray process
    // outlives the test.
    if (pid > 0 && !ended)
    {
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
    }
}

bool RunningTool::isRunning()
{
    // WNOHANG makes this a poll that does not block. Once the child is reaped, its status is kept
    // in endStatus and `ended` stops waitpid being called on it again.
    if (pid > 0 && !ended && waitpid (pid, &endStatus, WNOHANG) == pid)
        ended = true;
    return pid > 0 && !ended;
}

void RunningTool::sendSignal (int signalNumber) const
{
    kill (pid, signalNumber);
}

ToolRun RunningTool::wait (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (isRunning() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (kPollIntervalMs);

    ToolRun run;
    if (isRunning())
    {
        // On timeout the test fails, the child is killed and reaped, and exitCode keeps ToolRun's
        // default.
        ADD_FAILURE() << "the tool did not end within " << timeoutMs << " ms";
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
    }
    else if (pid > 0)
    {
        // A child ended by signal N reports 128 + N, as a shell would; for example, SIGTERM (15)
        // gives 143.
        run.exitCode =
            WIFEXITED (endStatus) ? WEXITSTATUS (endStatus) : kSignalStatusBase + WTERMSIG (endStatus);
    }
    // Clearing pid makes the destructor and isRunning treat the child as gone.
    pid = -1;
    run.output = outputCapture.getFile().loadFileAsString();
    run.errors = errorCapture.getFile().loadFileAsString();

    // Every run also fails the test if the tool printed a JUCE assertion.
    EXPECT_FALSE (run.errors.contains ("JUCE Assertion failure")) << run.errors;
    return run;
}

ToolRun runTool (const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    // The temporary starts the child and waits for it with wait's default timeout.
    return RunningTool (arguments, workingDirectory).wait();
}

ToolRun runTool (const std::vector<std::string>& arguments, const std::string& workingDirectory)
{
    return RunningTool (arguments, workingDirectory).wait();
}
