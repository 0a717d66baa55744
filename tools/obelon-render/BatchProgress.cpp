// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchProgress.h"

#include "ConsoleReport.h"

#include <cmath>
#include <iostream>
#include <unistd.h>

namespace
{
// The line is redrawn at most this often; a worker reports after every block.
constexpr double kRedrawIntervalMs = 100.0;
constexpr int kNamesShown = 3;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// "-16.1 LUFS (LRA 6.2 LU, -0.8 dBTP)"
juce::String briefLoudness (const Loudness& loudness)
{
    return lufs (loudness.integratedLufs) + " (LRA " + loudnessUnits (loudness.rangeLu) + ", " +
           decibelsTruePeak (loudness.truePeakDbtp) + ")";
}

juce::String minutesAndSeconds (double seconds)
{
    const auto whole = juce::roundToInt (seconds);
    return juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
}
} // namespace

BatchProgress::BatchProgress (int numFiles)
    : total (numFiles)
    , visible (isTerminal (STDERR_FILENO))
    , startedAt (nowMs())
{
}

BatchProgress::~BatchProgress()
{
    const std::lock_guard<std::mutex> guard (lock);
    clearLineLocked();
}

void BatchProgress::started (int index, const juce::String& name)
{
    const std::lock_guard<std::mutex> guard (lock);
    active[index] = {name, 0.0};
    redrawLocked();
}

void BatchProgress::advanced (int index, double fractionDone)
{
    const std::lock_guard<std::mutex> guard (lock);
    active[index].fraction = fractionDone;
    if (nowMs() - lastDrawnAt >= kRedrawIntervalMs)
        redrawLocked();
}

void BatchProgress::finished (int index, const juce::String& name, const FileRenderReport& report)
{
    const std::lock_guard<std::mutex> guard (lock);
    clearLineLocked();

    const auto& result = report.result;
    const auto seconds = static_cast<double> (report.lengthInSamples) / report.sampleRate;
    std::cout << name << " -> " << report.output.getFullPathName()
              << (report.picture != juce::File() ? ", picture " + report.picture.getFullPathName()
                                                 : juce::String())
              << ": " << juce::String (seconds, 2) << " s, peak in "
              << decibelsFullScale (result.input.getPeak()) << ", out "
              << decibelsFullScale (result.output.getPeak()) << ", gain reduction mean "
              << juce::String (result.gainReduction.getMeanDb(), 1) << " dB, maximum "
              << juce::String (result.gainReduction.getMaximumDb(), 1) << " dB"
              << (result.inputLoudness.has_value()
                      ? "; loudness in " + briefLoudness (*result.inputLoudness) + ", out " +
                            briefLoudness (*result.outputLoudness)
                      : juce::String())
              << std::endl;
    if (report.clippingNote.isNotEmpty())
        printNote (name, report.clippingNote);
    if (report.keyLengthNote.isNotEmpty())
        printNote (name, "the key is " + report.keyLengthNote);

    ++written;
    audioSecondsWritten += seconds;
    done (index);
}

void BatchProgress::failed (int index, const juce::String& name, const juce::String& reason)
{
    const std::lock_guard<std::mutex> guard (lock);
    clearLineLocked();
    printError (name, reason);
    ++failures;
    done (index);
}

void BatchProgress::done (int index)
{
    active.erase (index);
    redrawLocked();
}

void BatchProgress::printTotals (bool interrupted)
{
    const std::lock_guard<std::mutex> guard (lock);
    clearLineLocked();

    const auto elapsed = (nowMs() - startedAt) / 1000.0;
    std::cout << "Rendered " << written << " of " << total << " files ("
              << juce::String (audioSecondsWritten, 1) << " s of audio in " << juce::String (elapsed, 1)
              << " s)";
    if (failures > 0)
        std::cout << "; " << failures << (failures == 1 ? " file" : " files") << " failed";
    if (interrupted)
        std::cout << "; interrupted, " << (total - written - failures) << " not rendered";
    std::cout << std::endl;
}

void BatchProgress::redrawLocked()
{
    if (!visible)
        return;
    lastDrawnAt = nowMs();

    std::vector<ActiveFile> files;
    for (const auto& [index, file] : active)
        files.push_back (file);
    std::cerr << "\r\x1b[K" << describe (written + failures, total, files, (lastDrawnAt - startedAt) / 1000.0)
              << std::flush;
    lineShown = true;
}

juce::String BatchProgress::describe (int filesDone, int totalFiles, const std::vector<ActiveFile>& active,
                                      double elapsedSeconds)
{
    auto fractionOfBatch = static_cast<double> (filesDone);
    juce::StringArray names;
    for (const auto& file : active)
    {
        fractionOfBatch += file.fraction;
        if (names.size() < kNamesShown)
            names.add (file.name);
    }
    if (static_cast<int> (active.size()) > kNamesShown)
        names.add ("...");
    fractionOfBatch /= totalFiles;

    const auto timeLeft =
        fractionOfBatch > 0.0 ? elapsedSeconds * (1.0 - fractionOfBatch) / fractionOfBatch : 0.0;

    // Rounded down, and short of 100% until the last file is in place: a file whose audio is all
    // rendered still draws its picture and moves its files into place.
    constexpr int lastPercentBeforeTheEnd = 99;
    auto percent = static_cast<int> (std::floor (100.0 * fractionOfBatch));
    if (filesDone < totalFiles)
        percent = juce::jmin (percent, lastPercentBeforeTheEnd);

    return juce::String (filesDone) + "/" + juce::String (totalFiles) + " files done, " +
           juce::String (percent) + "%" +
           (fractionOfBatch > 0.0 ? ", about " + minutesAndSeconds (timeLeft) + " left" : juce::String()) +
           (names.isEmpty() ? juce::String() : "; working on " + names.joinIntoString (", "));
}

void BatchProgress::clearLineLocked()
{
    if (lineShown)
        std::cerr << "\r\x1b[K" << std::flush; // back to the line's start, and clear it
    lineShown = false;
}
