// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OfflineRenderer.h"

#include <juce_core/juce_core.h>

// A one-line progress bar on standard error, drawn only when that is a terminal and the render is
// long enough to wait for.
class ProgressBar
{
public:
    explicit ProgressBar (double audioSeconds);
    ~ProgressBar();

    void update (double fractionDone);

    // Clears the line, so that what follows starts on a clean one.
    void finish();

private:
    bool visible;
    int shownPercent = -1;
};

// What the summary reports besides the render's own measurements.
struct SummaryDetails
{
    juce::String sourceDescription;
    juce::String keyDescription; // empty: the render had no key
    juce::String keyLengthNote;  // empty: the key is as long as the input
    juce::String settings;
    juce::File output;
    juce::String outputFormat;
    juce::File picture; // none: no picture
    double sampleRate = 0.0;
    juce::int64 lengthInSamples = 0;
    int blockSize = 0;
    bool latencyCompensated = true;
};

// The summary on standard output: duration, the key and its level, peak and RMS in and out,
// loudness in and out, gain reduction, speed, and where the file and the picture went.
void printSummary (const RenderResult& result, const SummaryDetails& details);

// Notes (clamped values) and errors on standard error, prefixed with the tool's name (and in a
// batch, with the file they are about).
void printNote (const juce::String& note);
void printError (const juce::String& message);
void printNote (const juce::String& file, const juce::String& note);
void printError (const juce::String& file, const juce::String& message);

// "-3.2 dBFS", or "-inf dBFS" for silence.
juce::String decibelsFullScale (float gain);

// "-16.1 LUFS", "6.2 LU", "-0.8 dBTP"; "-inf" where there is nothing to measure.
juce::String lufs (double value);
juce::String loudnessUnits (double value);
juce::String decibelsTruePeak (double value);

bool isTerminal (int fileDescriptor);
