// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchRender.h"

#include "BatchProgress.h"
#include "ConsoleReport.h"
#include "Interruption.h"
#include "ToolError.h"

#include <atomic>
#include <thread>

namespace
{
int threadsFor (int requested, size_t numJobs)
{
    const auto cores = static_cast<int> (std::thread::hardware_concurrency());
    const auto wanted = requested > 0 ? requested : juce::jmax (1, cores);
    return juce::jmin (wanted, static_cast<int> (numJobs));
}
} // namespace

BatchOutcome renderBatch (const std::vector<FileJob>& jobs, const ProcessorSettings& settings,
                          const FileRenderOptions& options, int numThreads)
{
    BatchProgress progress (static_cast<int> (jobs.size()));
    std::atomic<size_t> nextJob{0};
    std::atomic<bool> interrupted{false};

    const auto work = [&]
    {
        for (auto index = nextJob++; index < jobs.size() && !Interruption::requested(); index = nextJob++)
        {
            const auto& job = jobs[index];
            const auto name = job.input.getFileName();
            const auto i = static_cast<int> (index);
            try
            {
                const auto report =
                    renderFile (job, settings, options,
                                {[&progress, i, &name] (double) { progress.started (i, name); },
                                 [&progress, i] (double fraction) { progress.advanced (i, fraction); }});
                progress.finished (i, name, report);
            }
            catch (const ToolError& error)
            {
                if (error.exitCode == ExitCodes::interrupted)
                    interrupted = true;
                else
                    progress.failed (i, name, error.message);
            }
            catch (const std::exception& error)
            {
                progress.failed (i, name, juce::String::fromUTF8 (error.what()));
            }
        }
    };

    std::vector<std::thread> workers;
    for (int t = 1; t < threadsFor (numThreads, jobs.size()); ++t)
        workers.emplace_back (work);
    work();
    for (auto& worker : workers)
        worker.join();

    const auto stopped = interrupted || Interruption::requested();
    progress.printTotals (stopped);

    BatchOutcome outcome;
    outcome.written = progress.getWritten();
    outcome.failed = progress.getFailed();
    outcome.exitCode = stopped              ? ExitCodes::interrupted
                       : outcome.failed > 0 ? ExitCodes::fileProblem
                                            : ExitCodes::success;
    if (stopped)
        printError ("interrupted; the files finished before were kept, nothing else was written");
    return outcome;
}
