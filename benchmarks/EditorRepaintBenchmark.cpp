#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// One full repaint of the window, as the meter timer asks for 30 times a second, rendered offscreen.
// Argument: the window scale in hundredths.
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
} // namespace

BENCHMARK (editorRepaint)
    ->ArgName ("scale_percent")
    ->Arg (100)
    ->Arg (125)
    ->Arg (150)
    ->Arg (175)
    ->Arg (200)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
