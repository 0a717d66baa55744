// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileRender.h"

#include <vector>

struct BatchOutcome
{
    int written = 0;
    int failed = 0;
    int exitCode = 0;
};

// Renders every job on `numThreads` worker threads (0: one per core), each file with its own
// processor, exactly as it renders alone. A file that fails is reported with its reason and the
// others go on. Prints a line per file, the totals, and on a terminal the progress of the batch.
// The exit code is non-zero when any file failed, and says so when the run was interrupted.
BatchOutcome renderBatch (const std::vector<FileJob>& jobs, const ProcessorSettings& settings,
                          const FileRenderOptions& options, int numThreads);
