// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// One full repaint of the window, as a host asks for when the window opens or is uncovered,
// rendered offscreen. Argument: the window scale in hundredths.
void editorRepaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    NorrowAudioProcessor processor;
    processor.uiScale = static_cast<double> (state.range (0)) / 100.0;
    processor.meterGainReductionDb.store (3.0f);
    NorrowAudioProcessorEditor editor (processor);
    editor.timerCallback();

    juce::Image frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (frame.getPixelAt (0, 0));
    }
}

// One tick of the meter timer and the repaint it asks for, the way it runs 30 times a second.
// Arguments: the window scale in hundredths, and the meter reading (0: the needle rests; else it
// swings between 0 and the reading, so every frame moves it). Counters: the share of the window
// repainted per frame, and the time per frame.
void meterFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    NorrowAudioProcessor processor;
    processor.uiScale = static_cast<double> (state.range (0)) / 100.0;
    const auto reading = static_cast<float> (state.range (1));
    NorrowAudioProcessorEditor editor (processor);

    juce::Image frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, true);
    }

    double repaintedPixels = 0.0;
    int tick = 0;
    for (auto _ : state)
    {
        processor.meterGainReductionDb.store ((tick++ / 15) % 2 == 0 ? reading : 0.0f);
        editor.timerCallback();
        const auto area = editor.getNeedleRepaintArea();
        if (!area.isEmpty())
        {
            juce::Graphics g (frame);
            g.reduceClipRegion (area);
            editor.paintEntireComponent (g, true);
            repaintedPixels += static_cast<double> (area.getWidth() * area.getHeight());
        }
        benchmark::DoNotOptimize (frame.getPixelAt (0, 0));
    }

    const auto frames = static_cast<double> (state.iterations());
    state.counters["window_share"] = repaintedPixels / (frames * editor.getWidth() * editor.getHeight());
}
} // namespace

BENCHMARK (editorRepaint)
    ->ArgName ("scale_percent")
    ->Arg (100)
    ->Arg (125)
    ->Arg (150)
    ->Arg (175)
    ->Arg (200)
    ->Unit (benchmark::kMillisecond);

BENCHMARK (meterFrame)
    ->ArgNames ({"scale_percent", "meter_db"})
    ->ArgsProduct ({{100, 200}, {0, 12}})
    ->Unit (benchmark::kMicrosecond);
