// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutBox.h"
#include "EditorTestHelpers.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace editor_testing;

namespace
{
constexpr int kThreshold = 4, kRatio = 6, kMakeup = 8, kMix = 10, kBypass = 12, kNormal = 13, kHd = 14,
              kHyper = 15, kSize = 16, kAbout = 17;

float parameterValue (NorrowAudioProcessor& p, const char* id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

TEST (Needle, SmoothsTowardsTwiceTheMeterAndDecays)
{
    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor (processor);

    processor.meterGainReductionDb.store (5.0f);
    for (int tick = 0; tick < 300; ++tick)
        editor.timerCallback();
    EXPECT_NEAR (editor.getNeedleValue(), 10.0f, 1.0e-3f);

    processor.meterGainReductionDb.store (10.0f);
    for (int tick = 0; tick < 300; ++tick)
        editor.timerCallback();
    const auto settled = editor.getNeedleValue();

    processor.meterGainReductionDb.store (0.0f);
    float expected = settled;
    for (int tick = 1; tick <= 22; ++tick)
    {
        editor.timerCallback();
        expected *= 0.9f;
        EXPECT_FLOAT_EQ (editor.getNeedleValue(), expected) << "tick " << tick;
    }
    EXPECT_LT (editor.getNeedleValue(), 2.0f);
}

TEST (Needle, AngleRunsFromPlusTwentyFiveToMinusThirtySevenDegrees)
{
    const auto degrees = [] (float v)
    { return NorrowAudioProcessorEditor::needleAngle (v) * 180.0f / juce::MathConstants<float>::pi; };
    EXPECT_NEAR (degrees (0.0f), 25.0f, 1.0e-4f);
    EXPECT_NEAR (degrees (-3.0f), 25.0f, 1.0e-4f);
    EXPECT_NEAR (degrees (10.0f), -6.0f, 1.0e-4f);
    EXPECT_NEAR (degrees (20.0f), -37.0f, 1.0e-4f);
    EXPECT_NEAR (degrees (55.0f), -37.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (NorrowAudioProcessorEditor::needleAngle (0.0f), 0.43633232f);
}

// Darkness along a line from the pivot: the needle is dark, the meter face behind it is light.
float darknessAlong (const juce::Image& image, juce::Point<float> pivot, float angle, float from, float to)
{
    float sum = 0.0f;
    int count = 0;
    for (auto r = from; r <= to; r += 1.0f)
    {
        const auto p = pivot + juce::Point<float> (std::sin (angle), -std::cos (angle)) * r;
        sum += 1.0f - image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)).getBrightness();
        ++count;
    }
    return sum / static_cast<float> (count);
}

TEST (Needle, IsDrawnAtItsSizeAndPointsWhereTheAngleSays)
{
    // Drawn size at each scale: half the 17 x 321 artwork times the scale, truncated.
    struct Case
    {
        double scale;
        int width, height;
    };
    const Case cases[] = {{1.0, 8, 160}, {1.25, 10, 200}, {1.5, 12, 240}, {1.75, 14, 280}, {2.0, 17, 321}};

    for (const auto& c : cases)
        for (const auto meter : {0.0f, 5.0f})
        {
            NorrowAudioProcessor processor;
            processor.uiScale = c.scale;
            NorrowAudioProcessorEditor editor (processor);
            processor.meterGainReductionDb.store (meter);
            for (int tick = 0; tick < 300; ++tick)
                editor.timerCallback();

            const auto image = render (editor);
            const auto s = static_cast<float> (c.scale);
            const juce::Point<float> pivot (static_cast<float> (static_cast<int> (445 * s)) +
                                                0.5f * static_cast<float> (c.width),
                                            static_cast<float> (static_cast<int> (80 * s) + c.height));
            const auto angle = NorrowAudioProcessorEditor::needleAngle (editor.getNeedleValue());
            const auto length = static_cast<float> (c.height);

            // The visible stretch of the needle, inside the meter's window.
            const auto onNeedle = darknessAlong (image, pivot, angle, 0.45f * length, 0.9f * length);
            const auto beside = darknessAlong (image, pivot, angle + 0.12f, 0.45f * length, 0.9f * length);
            SCOPED_TRACE (testing::Message() << "scale " << c.scale << " meter " << meter);
            EXPECT_GT (onNeedle, beside + 0.3f);
        }
}

TEST (Knobs, DoubleClickAndAltClickReturnToZeroWhereZeroIsInRange)
{
    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor (processor);
    testing_helpers::setParameter (processor, "threshold", -30.0f);
    testing_helpers::setParameter (processor, "ratio", 8.0f);
    testing_helpers::setParameter (processor, "makeup", 12.0f);
    testing_helpers::setParameter (processor, "mix", 0.6f);

    const std::tuple<int, const char*, float> knobs[] = {{kThreshold, "threshold", 0.0f},
                                                         {kRatio, "ratio", 8.0f},
                                                         {kMakeup, "makeup", 0.0f},
                                                         {kMix, "mix", 0.0f}};

    for (const auto& [index, id, expected] : knobs)
    {
        auto& slider = childAt<juce::Slider> (editor, index);
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseDoubleClick (
            mouseEvent (slider, centre, juce::ModifierKeys::leftButtonModifier, 2, centre));
        EXPECT_EQ (parameterValue (processor, id), expected) << id << " after a double-click";
    }

    testing_helpers::setParameter (processor, "makeup", 12.0f);
    testing_helpers::setParameter (processor, "ratio", 9.0f);
    for (const auto& [index, id, expected] :
         {std::tuple{kMakeup, "makeup", 0.0f}, std::tuple{kRatio, "ratio", 9.0f}})
    {
        auto& slider = childAt<juce::Slider> (editor, index);
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        const auto altLeft =
            juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
        slider.mouseDown (mouseEvent (slider, centre, altLeft, 1, centre));
        slider.mouseUp (mouseEvent (slider, centre, juce::ModifierKeys::altModifier, 1, centre));
        EXPECT_EQ (parameterValue (processor, id), expected) << id << " after an Alt-click";
    }
}

TEST (Knobs, DragTurnsAFullRangeOverFourHundredPixelsAndShowsTheValue)
{
    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor (processor);
    testing_helpers::setParameter (processor, "makeup", -40.0f);

    auto& slider = childAt<juce::Slider> (editor, kMakeup);
    const auto start = slider.getLocalBounds().getCentre().toFloat();
    const auto end = start.translated (0.0f, -100.0f);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    slider.mouseDown (mouseEvent (slider, start, left, 1, start));
    slider.mouseDrag (mouseEvent (slider, end, left, 1, start));

    // 100 pixels up of 400 for the whole range: a quarter of 100 dB.
    EXPECT_NEAR (parameterValue (processor, "makeup"), -15.0f, 0.2f);

    auto* popup = slider.getCurrentPopupDisplay();
    ASSERT_NE (popup, nullptr) << "the value pop-up shows while dragging";
    EXPECT_EQ (popup->getParentComponent(), &editor);
    EXPECT_EQ (slider.getTextFromValue (slider.getValue()),
               processor.parameters.getParameter ("makeup")->getCurrentValueAsText());

    slider.mouseUp (mouseEvent (slider, end, {}, 1, start));
}

TEST (Reopening, OpensAtTheChosenSizeAndMode)
{
    NorrowAudioProcessor processor;
    {
        NorrowAudioProcessorEditor editor (processor);
        editor.applySizeChoice (3);
        click (childAt<juce::ToggleButton> (editor, kHyper));
    }

    NorrowAudioProcessorEditor editor (processor);
    EXPECT_EQ (editor.getWidth(), 1350);
    EXPECT_EQ (editor.getHeight(), 450);
    EXPECT_EQ (childAt<juce::TextButton> (editor, kSize).getButtonText(), "1.50x");
    EXPECT_EQ (processor.currentOsMode.load(), 1);
    EXPECT_TRUE (childAt<juce::ToggleButton> (editor, kHyper).getToggleState());
    EXPECT_FALSE (childAt<juce::ToggleButton> (editor, kNormal).getToggleState());
}

void restore (NorrowAudioProcessor& processor, const juce::String& document)
{
    processor.setStateInformation (document.toRawUTF8(), static_cast<int> (document.getNumBytesAsUTF8()));
}

TEST (Reopening, AnOpenWindowFollowsAStateTheHostRestores)
{
    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor (processor);

    restore (processor, "<PARAMETERS currentOsMode=\"1\" uiScale=\"1.5\"/>");
    editor.timerCallback();

    EXPECT_TRUE (childAt<juce::ToggleButton> (editor, kHyper).getToggleState());
    EXPECT_FALSE (childAt<juce::ToggleButton> (editor, kNormal).getToggleState());
    EXPECT_EQ (editor.getWidth(), 1350);
    EXPECT_EQ (editor.getHeight(), 450);
    EXPECT_EQ (childAt<juce::TextButton> (editor, kSize).getButtonText(), "1.50x");
    EXPECT_EQ (childAt<juce::Slider> (editor, kThreshold).getBounds(),
               juce::Rectangle<int> (960, 142, 165, 165));
}

TEST (Switch, FollowsBypassChangedByTheHostAtTheNextPaint)
{
    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor (processor);

    for (const bool bypassed : {true, false})
    {
        testing_helpers::setParameter (processor, "bypass", bypassed ? 1.0f : 0.0f);
        // The parameter tree takes host changes on its own timer; a save flushes them at once.
        processor.parameters.copyState();
        render (editor);

        EXPECT_EQ (editor.getChildComponent (0)->isVisible(), !bypassed) << "lever up";
        EXPECT_EQ (editor.getChildComponent (1)->isVisible(), bypassed) << "lever down";
        EXPECT_EQ (editor.getChildComponent (2)->isVisible(), !bypassed) << "red lamp";
    }
}

TEST (Switch, ClickTogglesBypassAndTheImages)
{
    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor (processor);
    auto& power = childAt<juce::ToggleButton> (editor, kBypass);
    editor.setVisible (true); // hit-testing only looks at visible components

    EXPECT_EQ (editor.getComponentAt (813, 232), &power) << "the invisible switch takes the clicks";
    click (power);
    EXPECT_EQ (parameterValue (processor, "bypass"), 1.0f);
    EXPECT_FALSE (editor.getChildComponent (0)->isVisible());
    EXPECT_TRUE (editor.getChildComponent (1)->isVisible());
    EXPECT_FALSE (editor.getChildComponent (2)->isVisible());
}

TEST (ModeCommands, SwitchOverLightsTheNewModeAndAClickOnTheLitButtonKeepsIt)
{
    auto processor = testing_helpers::makeProcessor (2, -1);
    NorrowAudioProcessorEditor editor (*processor);
    auto& hd = childAt<juce::ToggleButton> (editor, kHd);
    editor.setVisible (true); // hit-testing only looks at visible components

    EXPECT_EQ (editor.getComponentAt (660, 255), &hd) << "HD lies over NORMAL where they overlap";

    click (hd);
    EXPECT_EQ (processor->currentOsMode.load(), 0);
    EXPECT_EQ (processor->getLatencySamples(), 6);
    EXPECT_TRUE (hd.getToggleState());
    EXPECT_FALSE (childAt<juce::ToggleButton> (editor, kNormal).getToggleState());
    EXPECT_FALSE (childAt<juce::ToggleButton> (editor, kHyper).getToggleState());

    click (hd);
    EXPECT_EQ (processor->currentOsMode.load(), 0);
    EXPECT_TRUE (hd.getToggleState());

    click (childAt<juce::ToggleButton> (editor, kNormal));
    EXPECT_EQ (processor->currentOsMode.load(), -1);
    EXPECT_EQ (processor->getLatencySamples(), 4);
}

TEST (ModeCommands, AnUnknownStoredModeLightsNormal)
{
    NorrowAudioProcessor processor;
    processor.currentOsMode = 2;
    NorrowAudioProcessorEditor editor (processor);
    EXPECT_TRUE (childAt<juce::ToggleButton> (editor, kNormal).getToggleState());
    EXPECT_EQ (processor.currentOsMode.load(), 2);
}

std::vector<bool> tickedItems (juce::PopupMenu& menu)
{
    std::vector<bool> ticks;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        ticks.push_back (it.getItem().isTicked);
    return ticks;
}

TEST (SizeMenu, ChoosingAScaleResizesRelabelsAndRemembers)
{
    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor (processor);

    editor.applySizeChoice (3);
    EXPECT_EQ (editor.getWidth(), 1350);
    EXPECT_EQ (editor.getHeight(), 450);
    EXPECT_EQ (childAt<juce::TextButton> (editor, kSize).getButtonText(), "1.50x");
    EXPECT_EQ (processor.uiScale.load(), 1.5);
    EXPECT_EQ (childAt<juce::Slider> (editor, kThreshold).getBounds(),
               juce::Rectangle<int> (960, 142, 165, 165));
    auto menu = editor.createSizeMenu();
    EXPECT_EQ (tickedItems (menu), (std::vector<bool>{false, false, true, false, false}));

    for (const auto dismissed : {0, -1})
    {
        editor.applySizeChoice (dismissed);
        EXPECT_EQ (editor.getWidth(), 1350);
        EXPECT_EQ (processor.uiScale.load(), 1.5);
    }

    editor.applySizeChoice (3);
    EXPECT_EQ (editor.getWidth(), 1350) << "the same scale again keeps the size";
}

TEST (SizeMenu, TicksWithinToleranceAndLabelsOtherScales)
{
    NorrowAudioProcessor processor;
    processor.uiScale = 1.2505;
    NorrowAudioProcessorEditor editor (processor);
    auto menu = editor.createSizeMenu();
    EXPECT_EQ (tickedItems (menu), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ (childAt<juce::TextButton> (editor, kSize).getButtonText(), "1.25x");

    EXPECT_EQ (NorrowAudioProcessorEditor::scaleLabel (1.1f), "1.10x");
    EXPECT_EQ (NorrowAudioProcessorEditor::scaleLabel (3.0f), "3.00x");
    EXPECT_EQ (NorrowAudioProcessorEditor::scaleLabel (2.0004f), "2.00x");

    // Wide enough for the widest item plus padding that grows with the window.
    EXPECT_GT (editor.sizeMenuMinimumWidth(), juce::roundToInt (1.2505f * 24.0f) + 20);
}

TEST (AboutBox, SizesMarginsAndText)
{
    struct Case
    {
        float scale;
        int width, height, margin;
        float fontHeight;
    };
    for (const auto& c :
         {Case{1.0f, 380, 220, 20, 16.0f}, Case{1.75f, 665, 385, 35, 28.0f}, Case{2.0f, 760, 440, 40, 32.0f}})
    {
        AboutBox box (c.scale);
        EXPECT_EQ (box.getWidth(), c.width);
        EXPECT_EQ (box.getHeight(), c.height);
        EXPECT_EQ (box.textLabel.getBounds(), juce::Rectangle<int> (c.width, c.height).reduced (c.margin));
        EXPECT_FLOAT_EQ (box.textLabel.getFont().getHeight(), c.fontHeight);
        EXPECT_EQ (box.textLabel.findColour (juce::Label::textColourId), juce::Colours::white);
    }

    EXPECT_EQ (AboutBox::aboutText(),
               "VEK Obelon Tube Compressor\n\nVersion 1.0.0\n"
               "Tube-style compressor with 2x, 4x and 8x oversampling\n\nQuenmar Audio International");
}

// The about window once stayed on screen after the editor had gone, and a host may unload the
// plug-in's code right after closing its window.
TEST (AboutWindow, ClosesWithTheEditor)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display; EditorWindowsUnderXvfb runs it under Xvfb";

    auto& desktop = juce::Desktop::getInstance();
    const auto windowsBefore = desktop.getNumComponents();
    NorrowAudioProcessor processor;
    {
        NorrowAudioProcessorEditor editor (processor);
        click (childAt<juce::TextButton> (editor, kAbout));
        ASSERT_EQ (desktop.getNumComponents(), windowsBefore + 1);
        auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (windowsBefore));
        ASSERT_NE (dialog, nullptr);
        EXPECT_NE (dynamic_cast<AboutBox*> (dialog->getContentComponent()), nullptr);
    }
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore);
}

TEST (Lifetime, EditorsComeAndGoWhileAudioRuns)
{
    auto processor = testing_helpers::makeProcessor (2, 0);
    std::atomic<bool> running{true};
    std::thread audio (
        [&]
        {
            auto buffer = testing_helpers::makeSine (2, 256, 440.0, 48000.0, 0.5f);
            juce::MidiBuffer midi;
            while (running.load())
            {
                const juce::ScopedLock lock (processor->getCallbackLock());
                processor->processBlock (buffer, midi);
            }
        });

    for (int i = 0; i < 40; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        auto& typed = dynamic_cast<NorrowAudioProcessorEditor&> (*editor);
        typed.timerCallback();
        click (childAt<juce::ToggleButton> (typed, i % 2 == 0 ? kHyper : kHd));
        render (*editor);
    }

    running = false;
    audio.join();
    EXPECT_TRUE (std::isfinite (processor->meterGainReductionDb.load()));
}

// A host thread saves and restores states while the window paints, selects its mode and resizes.
// ThreadSanitizer (scripts/run-tests.sh) reported paint reading the parameter tree that a restore
// was replacing, and the mode and scale shared between the threads without synchronisation.
// Everything stays in HD: two threads that both rebuild the oversampler would also race inside
// JUCE's latency setter, which this test does not cover.
TEST (Lifetime, HostStateCallsWhileTheWindowWorks)
{
    auto processor = testing_helpers::makeProcessor (2, OversamplingModes::hd);
    NorrowAudioProcessorEditor editor (*processor);
    std::atomic<bool> running{true};
    std::thread host (
        [&]
        {
            const juce::String documents[] = {"<PARAMETERS currentOsMode=\"0\" uiScale=\"1.5\"><PARAM "
                                              "id=\"bypass\" value=\"1\"/></PARAMETERS>",
                                              "<PARAMETERS currentOsMode=\"0\" uiScale=\"1.0\"/>"};
            for (int i = 0; running.load(); ++i)
            {
                restore (*processor, documents[i % 2]);
                juce::MemoryBlock saved;
                processor->getStateInformation (saved);
            }
        });

    for (int i = 0; i < 30; ++i)
    {
        click (childAt<juce::ToggleButton> (editor, kHd));
        editor.applySizeChoice (1 + i % 5);
        editor.timerCallback();
        render (editor);
    }
    running = false;
    host.join();

    editor.timerCallback();
    EXPECT_EQ (editor.getScale(), static_cast<float> (processor->uiScale.load()));
    EXPECT_TRUE (childAt<juce::ToggleButton> (editor, kHd).getToggleState());
}
} // namespace
