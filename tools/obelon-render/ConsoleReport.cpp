// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleReport.h"

#include <cmath>
#include <iostream>
#include <unistd.h>

namespace
{
const char* const kToolName = "obelon-render";

// Shorter renders finish before a bar would be worth reading.
constexpr double kProgressMinimumSeconds = 10.0;
constexpr int kProgressBarWidth = 40;

juce::String row (const juce::String& label, const juce::String& text)
{
    // Labels are padded to 16 characters so the values line up in a column; a longer label just
    // pushes its value right.
    return label.paddedRight (' ', 16) + text;
}
} // namespace

juce::String decibelsFullScale (float gain)
{
    // Zero or negative gain has no decibel value and prints as -inf; a gain of 0.5 prints as "-6.0
    // dBFS".
    return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain), 1) + " dBFS"
                       : juce::String ("-inf dBFS");
}

namespace
{
juce::String withUnit (double value, const char* unit)
{
    // Any value that is not finite prints as -inf; finite values get one decimal, so -16.13
    // becomes "-16.1".
    return (std::isfinite (value) ? juce::String (value, 1) : juce::String ("-inf")) + " " + unit;
}

juce::String describeLoudness (const Loudness& loudness)
{
    // Joins the three readings into one line, as in "-16.1 LUFS integrated, range 6.2 LU, true
    // peak -0.8 dBTP".
    return lufs (loudness.integratedLufs) + " integrated, range " + loudnessUnits (loudness.rangeLu) +
           ", true peak " + decibelsTruePeak (loudness.truePeakDbtp);
}
} // namespace

juce::String lufs (double value)
{
    return withUnit (value, "LUFS");
}

juce::String loudnessUnits (double value)
{
    return withUnit (value, "LU");
}

juce::String decibelsTruePeak (double value)
{
    return withUnit (value, "dBTP");
}

bool isTerminal (int descriptor)
{
    return isatty (descriptor) != 0;
}

ProgressBar::ProgressBar (double audioSeconds)
    : visible (audioSeconds >= kProgressMinimumSeconds && isTerminal (STDERR_FILENO))
{
}

ProgressBar::~ProgressBar()
{
    // Calling finish from the destructor clears the line even when the render ends with an
    // exception.
    finish();
}

void ProgressBar::update (double fractionDone)
{
    // Progress is clamped to 0..1 and rounded, so output stays in 0..100% even if the fraction
    // overshoots.
    const auto percent = juce::roundToInt (100.0 * juce::jlimit (0.0, 1.0, fractionDone));
    // Redrawing only when the whole percent changes limits the bar to at most 101 writes per
    // render.
    if (!visible || percent == shownPercent)
        return;

    shownPercent = percent;
    // Integer division gives the filled width: at 37% that is 37 × 40 / 100 = 14 hashes and 26
    // dots.
    const auto filled = percent * kProgressBarWidth / 100;
    std::cerr << "\rRendering [" << juce::String::repeatedString ("#", filled)
              << juce::String::repeatedString (".", kProgressBarWidth - filled) << "] " << percent << "%"
              << std::flush;
}

void ProgressBar::finish()
{
    // The line is cleared only if something was drawn; a bar that never showed leaves the terminal
    // alone.
    if (visible && shownPercent >= 0)
        std::cerr << "\r\x1b[K" << std::flush; // back to the line's start, and clear it
    // Clearing visible makes later update() calls and the destructor's finish() do nothing.
    visible = false;
}

void printSummary (const RenderResult& result, const SummaryDetails& details)
{
    const auto seconds = static_cast<double> (details.lengthInSamples) / details.sampleRate;
    // Speed is audio seconds over wall seconds: 60 s rendered in 2.5 s reads "24.0x"; an elapsed
    // time of zero reports 0 instead of dividing by it.
    const auto speed = result.elapsedSeconds > 0.0 ? seconds / result.elapsedSeconds : 0.0;
    const auto latency = juce::String (result.latencySamples) + " samples, " +
                         (details.latencyCompensated ? "compensated (the output lines up with the input)"
                                                     : "not compensated (the output is that much late)");

    std::cout << row ("Rendered", details.sourceDescription) << "\n";
    // The key row appears only for a keyed render, and its level comes from the render's own key
    // measurement.
    if (details.keyDescription.isNotEmpty())
        std::cout << row ("Key", details.keyDescription + ", peak " +
                                     decibelsFullScale (result.key.getPeak()) + ", RMS " +
                                     decibelsFullScale (result.key.getRms()))
                  << "\n";
    if (details.keyLengthNote.isNotEmpty())
        std::cout << row ("Key length", details.keyLengthNote) << "\n";
    std::cout << row ("Duration",
                      juce::String (seconds, 2) + " s at " + juce::String (details.sampleRate, 0) + " Hz")
              << "\n"
              << row ("Settings", details.settings) << "\n"
              << row ("Latency", latency) << "\n"
              << row ("Input", "peak " + decibelsFullScale (result.input.getPeak()) + ", RMS " +
                                   decibelsFullScale (result.input.getRms()))
              << "\n"
              << row ("Output", "peak " + decibelsFullScale (result.output.getPeak()) + ", RMS " +
                                    decibelsFullScale (result.output.getRms()) +
                                    (result.clippedSamples > 0
                                         ? ", " + juce::String (result.clippedSamples) + " samples clipped"
                                         : juce::String()))
              << "\n"
              << (result.inputLoudness.has_value()
                      ? row ("Loudness in", describeLoudness (*result.inputLoudness)) + "\n" +
                            row ("Loudness out", describeLoudness (*result.outputLoudness)) + "\n"
                      : juce::String())
              << row ("Gain reduction", "mean " + juce::String (result.gainReduction.getMeanDb(), 1) +
                                            " dB, maximum " +
                                            juce::String (result.gainReduction.getMaximumDb(), 1) +
                                            " dB (per " + juce::String (details.blockSize) + "-sample block)")
              << "\n"
              << row ("Speed", juce::String (speed, 1) + "x real time (" +
                                   juce::String (result.elapsedSeconds, 2) + " s)")
              << "\n"
              << row ("Wrote", details.output.getFullPathName() + " (" + details.outputFormat + ")") << "\n";
    // A default File means no picture was written, so the row is left out.
    if (details.picture != juce::File())
        std::cout << row ("Picture", details.picture.getFullPathName()) << "\n";
    std::cout << std::flush;
}

void printNote (const juce::String& note)
{
    // endl flushes at once, so a note shows up before any later output on standard output.
    std::cerr << kToolName << ": note: " << note << std::endl;
}

void printError (const juce::String& message)
{
    std::cerr << kToolName << ": " << message << std::endl;
}

void printNote (const juce::String& file, const juce::String& note)
{
    // In a batch the file name comes first, as in "obelon-render: note: in.wav: …".
    printNote (file + ": " + note);
}

void printError (const juce::String& file, const juce::String& message)
{
    printError (file + ": " + message);
}
