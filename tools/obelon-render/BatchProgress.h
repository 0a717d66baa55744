// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileRender.h"

#include <map>
#include <mutex>
#include <vector>

// What a batch shows while it runs: on a terminal, one line on standard error with the files
// done of the total, the files being worked on and the time left; a line per finished file on
// standard output, errors on standard error, and the totals at the end. Workers call it from
// their threads; the lines never mix.
class BatchProgress
{
public:
    explicit BatchProgress (int numFiles);
    ~BatchProgress();

    void started (int index, const juce::String& name);
    void advanced (int index, double fractionDone);
    void finished (int index, const juce::String& name, const FileRenderReport& report);
    void failed (int index, const juce::String& name, const juce::String& reason);

    // The totals; `interrupted` adds what was kept.
    void printTotals (bool interrupted);

    int getWritten() const noexcept { return written; }
    int getFailed() const noexcept { return failures; }

    struct ActiveFile
    {
        juce::String name;
        double fraction = 0.0;
    };

    // The progress line's text: "6/8 files done, 80%, about 0:03 left; working on a.wav, b.wav".
    static juce::String describe (int filesDone, int totalFiles, const std::vector<ActiveFile>& active,
                                  double elapsedSeconds);

private:
    void done (int index);
    void redrawLocked();
    void clearLineLocked();

    std::mutex lock;
    const int total;
    int written = 0;
    int failures = 0;
    double audioSecondsWritten = 0.0;
    std::map<int, ActiveFile> active;
    const bool visible;
    const double startedAt;
    double lastDrawnAt = 0.0;
    bool lineShown = false;
};
