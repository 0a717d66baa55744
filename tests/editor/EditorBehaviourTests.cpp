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
// Reads the parameter's plain value from the tree's atomic, so checks compare real units, such as
// a ratio of 8, rather than the normalised 0 to 1 position.
float parameterValue (NorrowAudioProcessor& p, const char* id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

TEST (Needle, SmoothsTowardsTwiceTheMeterAndDecays)
{
    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor (processor);

    // Three hundred timer ticks are taken as long enough to settle, and a meter of 5 must settle
    // at a needle of 10.
    processor.meterGainReductionDb.store (5.0f);
    for (int tick = 0; tick < 300; ++tick)
        editor.timerCallback();
    EXPECT_NEAR (editor.getNeedleValue(), 10.0f, 1.0e-3f);

    processor.meterGainReductionDb.store (10.0f);
    for (int tick = 0; tick < 300; ++tick)
        editor.timerCallback();
    const auto settled = editor.getNeedleValue();

    // With the meter at 0, the needle must fall by exactly 0.9 per tick with no other smoothing.
    // From about 20 (twice the meter of 10), 22 ticks give 20 × 0.9^22 ≈ 1.97, which is why the
    // final bound is 2.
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
    // Converts the needle's angle from radians to degrees. The in-range points fall 3.1 degrees
    // per unit of needle value (25, -6 and -37 at 0, 10 and 20).
    const auto degrees = [] (float v)
    { return MeterNeedle::angleFor (v) * 180.0f / juce::MathConstants<float>::pi; };
    EXPECT_NEAR (degrees (0.0f), 25.0f, 1.0e-4f);
    // A negative value or 55 reads like 0 or 20, so values outside 0 to 20 are held at the end
    // angles.
    EXPECT_NEAR (degrees (-3.0f), 25.0f, 1.0e-4f);
    EXPECT_NEAR (degrees (10.0f), -6.0f, 1.0e-4f);
    EXPECT_NEAR (degrees (20.0f), -37.0f, 1.0e-4f);
    EXPECT_NEAR (degrees (55.0f), -37.0f, 1.0e-4f);
}

// Darkness along a line from the pivot: the needle is dark, the meter face behind it is light.
float darknessAlong (const juce::Image& image, juce::Point<float> pivot, float angle, float from, float to)
{
    float sum = 0.0f;
    int count = 0;
    // Samples one pixel apart from radius from to radius to. The direction (sin, -cos) makes angle
    // 0 point straight up on screen and positive angles lean right, because y grows downward.
    for (auto r = from; r <= to; r += 1.0f)
    {
        const auto p = pivot + juce::Point<float> (std::sin (angle), -std::cos (angle)) * r;
        // Each sample adds 1 minus brightness, so black counts 1 and white 0; the average over all
        // samples is returned.
        sum += 1.0f - image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)).getBrightness();
        ++count;
    }
    return sum / static_cast<float> (count);
}

TEST (Needle, IsDrawnAtItsSizeAndPointsWhereTheAngleSays)
{
    // Drawn size at each scale: half the 17 x 321 artwork times the scale, truncated; it turns about
    // the bottom centre of its rectangle, whose corner is (445, 80) at 1.00x.
    struct Case
    {
        double scale;
        int width, height;
        float pivotX, pivotY;
    };
    // Worked numbers: at 1.25x the corner (556.25, 100) truncates to 556. Adding half the width of
    // 10 gives an x of 561, and 100 plus the height 200 gives a y of 300. At 2.00x the full
    // 17-pixel width is odd, so the pivot sits at 890 + 8.5.
    const Case cases[] = {{1.0, 8, 160, 449.0f, 240.0f},
                          {1.25, 10, 200, 561.0f, 300.0f},
                          {1.5, 12, 240, 673.0f, 360.0f},
                          {1.75, 14, 280, 785.0f, 420.0f},
                          {2.0, 17, 321, 898.5f, 481.0f}};

    // Meters of 0 and 5 settle the needle at 0 and 10, so the needle is checked at 25 and at -6
    // degrees for every scale.
    for (const auto& c : cases)
        for (const auto meter : {0.0f, 5.0f})
        {
            NorrowAudioProcessor processor;
            // The scale is set before the editor is built, so the editor opens at that size.
            processor.uiScale = c.scale;
            NorrowAudioProcessorEditor editor (processor);
            processor.meterGainReductionDb.store (meter);
            for (int tick = 0; tick < 300; ++tick)
                editor.timerCallback();

            const auto image = render (editor);
            const juce::Point<float> pivot (c.pivotX, c.pivotY);
            const auto angle = MeterNeedle::angleFor (editor.getNeedleValue());
            const auto length = static_cast<float> (c.height);

            // The visible stretch of the needle, inside the meter's window.
            const auto onNeedle = darknessAlong (image, pivot, angle, 0.45f * length, 0.9f * length);
            // A ray 0.12 radians (about 7 degrees) to the side samples the same radii over the
            // bare face. The needle's ray must be darker by more than 0.3 of full black.
            const auto beside = darknessAlong (image, pivot, angle + 0.12f, 0.45f * length, 0.9f * length);
            SCOPED_TRACE (testing::Message() << "scale " << c.scale << " meter " << meter);
            EXPECT_GT (onNeedle, beside + 0.3f);
        }
}

// Threshold, makeup and mix return to 0. Ratio keeps its 8 because its range contains no 0 to
// return to.
TEST (Knobs, DoubleClickAndAltClickReturnToZeroWhereZeroIsInRange)
{
    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor (processor);
    testing_helpers::setParameter (processor, "threshold", -30.0f);
    testing_helpers::setParameter (processor, "ratio", 8.0f);
    testing_helpers::setParameter (processor, "makeup", 12.0f);
    testing_helpers::setParameter (processor, "mix", 0.6f);

    const std::tuple<const char*, const char*, float> knobs[] = {{Ids::thresholdKnob, "threshold", 0.0f},
                                                                 {Ids::ratioKnob, "ratio", 8.0f},
                                                                 {Ids::makeupKnob, "makeup", 0.0f},
                                                                 {Ids::mixKnob, "mix", 0.0f}};

    for (const auto& [knob, id, expected] : knobs)
    {
        auto& slider = child<juce::Slider> (editor, knob);
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseDoubleClick (
            mouseEvent (slider, centre, juce::ModifierKeys::leftButtonModifier, 2, centre));
        EXPECT_EQ (parameterValue (processor, id), expected) << id << " after a double-click";
    }

    // Fresh non-zero values give the Alt-click something to reset. Ratio at 9 shows that the
    // Alt-click also leaves it where it was.
    testing_helpers::setParameter (processor, "makeup", 12.0f);
    testing_helpers::setParameter (processor, "ratio", 9.0f);
    for (const auto& [knob, id, expected] :
         {std::tuple{Ids::makeupKnob, "makeup", 0.0f}, std::tuple{Ids::ratioKnob, "ratio", 9.0f}})
    {
        auto& slider = child<juce::Slider> (editor, knob);
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        const auto altLeft =
            juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
        // Alt is held on both the press and the release. The left-button flag appears only on the
        // press, as after a real release.
        slider.mouseDown (mouseEvent (slider, centre, altLeft, 1, centre));
        slider.mouseUp (mouseEvent (slider, centre, juce::ModifierKeys::altModifier, 1, centre));
        EXPECT_EQ (parameterValue (processor, id), expected) << id << " after an Alt-click";
    }
}

TEST (Knobs, DragTurnsAFullRangeOverFourHundredPixelsAndShowsTheValue)
{
    const std::pair<const char*, const char*> knobs[] = {{Ids::thresholdKnob, "threshold"},
                                                         {Ids::ratioKnob, "ratio"},
                                                         {Ids::makeupKnob, "makeup"},
                                                         {Ids::mixKnob, "mix"}};
    // Each knob gets a fresh processor and editor, so one drag cannot carry over into the next.
    for (const auto& [id, parameterId] : knobs)
    {
        SCOPED_TRACE (parameterId);
        NorrowAudioProcessor processor;
        NorrowAudioProcessorEditor editor (processor);
        auto* parameter = processor.parameters.getParameter (parameterId);
        // setValueNotifyingHost takes the normalised position, so the knob starts a tenth of the
        // way up its range.
        parameter->setValueNotifyingHost (0.1f);

        auto& slider = child<juce::Slider> (editor, id);
        const auto start = slider.getLocalBounds().getCentre().toFloat();
        const auto end = start.translated (0.0f, -100.0f);
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

        // Press at the centre, then drag 100 pixels straight up, with the press point still passed
        // as the start. From 0.1 the value should reach 0.1 + 100/400 = 0.35, within 0.005.
        slider.mouseDown (mouseEvent (slider, start, left, 1, start));
        slider.mouseDrag (mouseEvent (slider, end, left, 1, start));

        // 100 pixels up of 400 for the whole range: a quarter of it.
        EXPECT_NEAR (parameter->getValue(), 0.35f, 0.005f);

        // The pop-up must be parented to the editor itself. Its text must match the parameter's
        // own formatting of the same value.
        auto* popup = slider.getCurrentPopupDisplay();
        ASSERT_NE (popup, nullptr) << "the value pop-up shows while dragging";
        EXPECT_EQ (popup->getParentComponent(), &editor);
        EXPECT_EQ (slider.getTextFromValue (slider.getValue()), parameter->getCurrentValueAsText());

        // Releasing with no modifiers ends the drag before the editor and processor go out of
        // scope.
        slider.mouseUp (mouseEvent (slider, end, {}, 1, start));
    }
}

void restore (NorrowAudioProcessor& processor, const juce::String& document)
{
    // Hands the XML text over as a raw byte block: its UTF-8 bytes, with the length excluding the
    // terminating null.
    processor.setStateInformation (document.toRawUTF8(), static_cast<int> (document.getNumBytesAsUTF8()));
}

std::vector<bool> tickedItems (juce::PopupMenu& menu)
{
    std::vector<bool> ticks;
    // One entry per menu item, in menu order, true where that item is ticked.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        ticks.push_back (it.getItem().isTicked);
    return ticks;
}

using Editor = std::unique_ptr<NorrowAudioProcessorEditor>;

void chooseOneAndAHalfAndHyper (NorrowAudioProcessorEditor& editor)
{
    // Size choice 3 is the item the 1.50x expectations tick, the third of five. The HYPER lamp
    // click then selects that mode.
    editor.applySizeChoice (3);
    click (child<juce::ToggleButton> (editor, Ids::hyperLamp));
}

// Every way a window comes to 1.50x with HYPER lit.
struct WayToOneAndAHalf
{
    const char* name;
    Editor (*open) (NorrowAudioProcessor&);
};

const WayToOneAndAHalf kWaysToOneAndAHalf[] = {
    {"chosen in the open window",
     [] (NorrowAudioProcessor& p)
     {
         auto editor = std::make_unique<NorrowAudioProcessorEditor> (p);
         chooseOneAndAHalfAndHyper (*editor);
         return editor;
     }},
    {"chosen, then the window closed and opened again",
     [] (NorrowAudioProcessor& p)
     {
         {
             // This editor is destroyed before the second one opens, so the size and mode can only
             // come from what the processor stored.
             NorrowAudioProcessorEditor first (p);
             chooseOneAndAHalfAndHyper (first);
         }
         return std::make_unique<NorrowAudioProcessorEditor> (p);
     }},
    {"restored by the host while the window is open, shown on the next frame",
     [] (NorrowAudioProcessor& p)
     {
         auto editor = std::make_unique<NorrowAudioProcessorEditor> (p);
         // The HYPER expectations below show that mode 1 here is HYPER's mode. The open editor
         // learns of the restore only when its timer callback runs.
         restore (p, "<PARAMETERS currentOsMode=\"1\" uiScale=\"1.5\"/>");
         editor->timerCallback();
         return editor;
     }},
    {"restored by the host while the needle rests, shown on the next display refresh",
     [] (NorrowAudioProcessor& p)
     {
         auto editor = std::make_unique<NorrowAudioProcessorEditor> (p);
         editor->timerCallback(); // no signal: the needle rests at once
         restore (p, "<PARAMETERS currentOsMode=\"1\" uiScale=\"1.5\"/>");
         // With the needle resting, a display refresh must do the same catch-up that a timer tick
         // does.
         editor->displayRefreshed();
         return editor;
     }},
};

TEST (SizeAndMode, EveryWayToOneAndAHalfGivesTheSameWindow)
{
    for (const auto& way : kWaysToOneAndAHalf)
    {
        SCOPED_TRACE (way.name);
        NorrowAudioProcessor processor;
        const auto editor = way.open (processor);

        // 1350 by 450 is 900 by 300 times 1.5, and the 165-pixel knob is 110 times 1.5. Size, knob
        // bounds, label, menu tick, stored scale and lamps must all agree, whichever way was
        // taken.
        EXPECT_EQ (editor->getWidth(), 1350);
        EXPECT_EQ (editor->getHeight(), 450);
        EXPECT_EQ (child<juce::TextButton> (*editor, Ids::sizeButton).getButtonText(), "1.50x");
        EXPECT_EQ (child (*editor, Ids::thresholdKnob).getBounds(),
                   juce::Rectangle<int> (960, 142, 165, 165));
        auto menu = editor->createSizeMenu();
        EXPECT_EQ (tickedItems (menu), (std::vector<bool>{false, false, true, false, false}));
        EXPECT_EQ (processor.uiScale.load(), 1.5);

        EXPECT_EQ (processor.currentOsMode.load(), OversamplingModes::hyper);
        EXPECT_TRUE (child<juce::ToggleButton> (*editor, Ids::hyperLamp).getToggleState());
        EXPECT_FALSE (child<juce::ToggleButton> (*editor, Ids::normalLamp).getToggleState());
        EXPECT_FALSE (child<juce::ToggleButton> (*editor, Ids::hdLamp).getToggleState());
    }
}

TEST (SizeMenu, ADismissedMenuOrTheSameScaleAgainKeepsTheSize)
{
    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor (processor);
    editor.applySizeChoice (3);

    for (const auto dismissed : {0, -1})
    {
        // Choices 0 and -1 stand for a menu closed without a pick. Neither may change the size or
        // the stored scale.
        editor.applySizeChoice (dismissed);
        EXPECT_EQ (editor.getWidth(), 1350);
        EXPECT_EQ (processor.uiScale.load(), 1.5);
    }

    // Picking the size that is already active must leave the window exactly as it is.
    editor.applySizeChoice (3);
    EXPECT_EQ (editor.getWidth(), 1350) << "the same scale again keeps the size";
}

// The power switch's pictures follow a bypass the host switches, on either thread.
struct HostBypass
{
    const char* name;
    // True runs the parameter change on a separate thread instead of the test's own thread.
    bool fromHostThread;
    void (*show) (NorrowAudioProcessorEditor&);
};

const HostBypass kHostBypasses[] = {
    // The switch's attachment hears of it at once and clicks the switch.
    {"on the message thread", false, [] (NorrowAudioProcessorEditor&) {}},
    // The attachment only posts a message; the window reads the parameter itself.
    {"from a host thread, shown on the next frame", true,
     [] (NorrowAudioProcessorEditor& editor) { editor.timerCallback(); }},
    {"from a host thread while the needle rests, shown on the next display refresh", true,
     [] (NorrowAudioProcessorEditor& editor) { editor.displayRefreshed(); }},
};

TEST (Switch, PicturesFollowTheHostsBypass)
{
    for (const auto& way : kHostBypasses)
    {
        SCOPED_TRACE (way.name);
        NorrowAudioProcessor processor;
        NorrowAudioProcessorEditor editor (processor);
        auto* bypass = processor.parameters.getParameter ("bypass");
        editor.timerCallback(); // no signal: the needle rests at once

        // True, false, true checks the pictures in both directions and again after coming back.
        for (const bool bypassed : {true, false, true})
        {
            const auto value = bypassed ? 1.0f : 0.0f;
            if (way.fromHostThread)
                std::thread ([bypass, value] { bypass->setValueNotifyingHost (value); }).join();
            else
                bypass->setValueNotifyingHost (value);
            way.show (editor);

            EXPECT_EQ (child (editor, Ids::switchOn).isVisible(), !bypassed) << "lever up";
            EXPECT_EQ (child (editor, Ids::switchOff).isVisible(), bypassed) << "lever down";
            EXPECT_EQ (child (editor, Ids::powerLamp).isVisible(), !bypassed) << "red lamp";
        }
    }
}

TEST (Switch, ClickTogglesBypassAndTheImages)
{
    NorrowAudioProcessor processor;
    NorrowAudioProcessorEditor editor (processor);
    auto& power = child<juce::ToggleButton> (editor, Ids::bypassSwitch);
    editor.setVisible (true); // hit-testing only looks at visible components

    // The point (813, 232) at 1.00x must hit the bypass toggle, even though the switch pictures
    // are separate children.
    EXPECT_EQ (editor.getComponentAt (813, 232), &power) << "the invisible switch takes the clicks";
    click (power);
    EXPECT_EQ (parameterValue (processor, "bypass"), 1.0f);
    EXPECT_FALSE (child (editor, Ids::switchOn).isVisible());
    EXPECT_TRUE (child (editor, Ids::switchOff).isVisible());
    EXPECT_FALSE (child (editor, Ids::powerLamp).isVisible());
}

TEST (ModeCommands, SwitchOverLightsTheNewModeAndAClickOnTheLitButtonKeepsIt)
{
    // The second argument is the starting mode. Here it is -1, the mode the NORMAL lamp selects,
    // as the final check confirms.
    auto processor = testing_helpers::makeProcessor (2, -1);
    NorrowAudioProcessorEditor editor (*processor);
    auto& hd = child<juce::ToggleButton> (editor, Ids::hdLamp);
    editor.setVisible (true); // hit-testing only looks at visible components

    EXPECT_EQ (editor.getComponentAt (660, 255), &hd) << "HD lies over NORMAL where they overlap";

    click (hd);
    EXPECT_EQ (processor->currentOsMode.load(), 0);
    // Latency follows the mode: 6 samples in HD (mode 0), and 4 after going back to NORMAL.
    EXPECT_EQ (processor->getLatencySamples(), 6);
    EXPECT_TRUE (hd.getToggleState());
    EXPECT_FALSE (child<juce::ToggleButton> (editor, Ids::normalLamp).getToggleState());
    EXPECT_FALSE (child<juce::ToggleButton> (editor, Ids::hyperLamp).getToggleState());

    // Clicking the lit HD lamp again keeps mode 0 and the lamp on; lamps never toggle themselves
    // off.
    click (hd);
    EXPECT_EQ (processor->currentOsMode.load(), 0);
    EXPECT_TRUE (hd.getToggleState());

    click (child<juce::ToggleButton> (editor, Ids::normalLamp));
    EXPECT_EQ (processor->currentOsMode.load(), -1);
    EXPECT_EQ (processor->getLatencySamples(), 4);
}

TEST (ModeCommands, AnUnknownStoredModeLightsNormal)
{
    NorrowAudioProcessor processor;
    // 2 is none of the modes these tests use (-1, 0 and 1). The editor lights NORMAL for it but
    // must not write a new mode back.
    processor.currentOsMode = 2;
    NorrowAudioProcessorEditor editor (processor);
    EXPECT_TRUE (child<juce::ToggleButton> (editor, Ids::normalLamp).getToggleState());
    EXPECT_EQ (processor.currentOsMode.load(), 2);
}

TEST (SizeMenu, TicksWithinToleranceAndLabelsOtherScales)
{
    NorrowAudioProcessor processor;
    // 1.2505 is 0.0005 away from 1.25 and must still tick the second item and label the button
    // 1.25x.
    processor.uiScale = 1.2505;
    NorrowAudioProcessorEditor editor (processor);
    auto menu = editor.createSizeMenu();
    EXPECT_EQ (tickedItems (menu), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ (child<juce::TextButton> (editor, Ids::sizeButton).getButtonText(), "1.25x");

    // scaleLabel prints any scale with two decimals and an x, whether or not it is a menu item.
    // 2.0004 rounds to 2.00.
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
    // Each size is its 1.00x value times the scale. 380 by 220, a margin of 20 and a 16-point font
    // become 665 by 385, 35 and 28 at 1.75x.
    for (const auto& c :
         {Case{1.0f, 380, 220, 20, 16.0f}, Case{1.75f, 665, 385, 35, 28.0f}, Case{2.0f, 760, 440, 40, 32.0f}})
    {
        AboutBox box (c.scale, "VEK Obelon Tube Compressor");
        EXPECT_EQ (box.getWidth(), c.width);
        EXPECT_EQ (box.getHeight(), c.height);
        // The label fills the box inset by the margin on all four sides.
        EXPECT_EQ (box.textLabel.getBounds(), juce::Rectangle<int> (c.width, c.height).reduced (c.margin));
        EXPECT_FLOAT_EQ (box.textLabel.getFont().getHeight(), c.fontHeight);
        EXPECT_EQ (box.textLabel.findColour (juce::Label::textColourId), juce::Colours::white);
    }

    // The text is the given name, a blank line, a version line built from OBELON_PROJECT_VERSION,
    // the description, a blank line and a closing line.
    EXPECT_EQ (AboutBox::aboutText ("VEK Obelon Tube Compressor"),
               "VEK Obelon Tube Compressor\n\nVersion " OBELON_PROJECT_VERSION "\n"
               "Tube-style compressor with 2x, 4x and 8x oversampling\n\nQuenmar Audio International");
}

// The about window once stayed on screen after the editor had gone, and a host may unload the
// plug-in's code right after closing its window. It names the edition it belongs to.
TEST (AboutWindow, ClosesWithTheEditor)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display; EditorWindowsUnderXvfb runs it under Xvfb";

    auto& desktop = juce::Desktop::getInstance();
    // Counting desktop windows first makes the checks independent of windows that are already
    // open.
    const auto windowsBefore = desktop.getNumComponents();
    for (const auto& [edition, name] : {std::pair{Edition::plain, "VEK Obelon Tube Compressor\n"},
                                        std::pair{Edition::sidechain, "VEK Obelon Tube Compressor SC\n"}})
    {
        NorrowAudioProcessor processor (edition);
        {
            NorrowAudioProcessorEditor editor (processor);
            click (child<juce::TextButton> (editor, Ids::aboutButton));
            ASSERT_EQ (desktop.getNumComponents(), windowsBefore + 1);
            // The about dialog is the single new desktop component, at index windowsBefore, with
            // an AboutBox as its content.
            auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (windowsBefore));
            ASSERT_NE (dialog, nullptr);
            auto* box = dynamic_cast<AboutBox*> (dialog->getContentComponent());
            ASSERT_NE (box, nullptr);
            // The text begins with the edition's own name and a newline, so the plain edition
            // cannot match the SC one by prefix.
            EXPECT_TRUE (box->textLabel.getText().startsWith (name)) << box->textLabel.getText();
        }
        // Once the editor's scope ends the count is back to where it started, so the dialog went
        // with the editor.
        EXPECT_EQ (desktop.getNumComponents(), windowsBefore);
    }
}

TEST (Lifetime, EditorsComeAndGoWhileAudioRuns)
{
    auto processor = testing_helpers::makeProcessor (2, 0);
    std::atomic<bool> running{true};
    std::thread audio (
        [&]
        {
            // The buffer is made once and processed in place over and over, so the audio keeps
            // running for the whole loop.
            auto buffer = testing_helpers::makeSine (2, 256, 440.0, 48000.0, 0.5f);
            juce::MidiBuffer midi;
            while (running.load())
            {
                // Each block runs under the processor's callback lock, while editors are created
                // and destroyed on this thread.
                const juce::ScopedLock lock (processor->getCallbackLock());
                processor->processBlock (buffer, midi);
            }
        });

    // Forty editors are each made through createEditor, ticked, used to switch mode (HYPER on even
    // passes, HD on odd), painted and destroyed while blocks keep running.
    for (int i = 0; i < 40; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        auto& typed = dynamic_cast<NorrowAudioProcessorEditor&> (*editor);
        typed.timerCallback();
        click (child<juce::ToggleButton> (typed, i % 2 == 0 ? Ids::hyperLamp : Ids::hdLamp));
        render (*editor);
    }

    // The flag is cleared and the thread joined before the meter is read. The meter must still be
    // a finite number after all the mode switches.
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
            // The first document also turns bypass on and asks for 1.5x; the second asks for 1.0x.
            // Both store mode 0.
            const juce::String documents[] = {"<PARAMETERS currentOsMode=\"0\" uiScale=\"1.5\"><PARAM "
                                              "id=\"bypass\" value=\"1\"/></PARAMETERS>",
                                              "<PARAMETERS currentOsMode=\"0\" uiScale=\"1.0\"/>"};
            // Alternates the two documents, following each restore with a save, until the message
            // thread clears the flag.
            for (int i = 0; running.load(); ++i)
            {
                restore (*processor, documents[i % 2]);
                juce::MemoryBlock saved;
                processor->getStateInformation (saved);
            }
        });

    for (int i = 0; i < 30; ++i)
    {
        click (child<juce::ToggleButton> (editor, Ids::hdLamp));
        // Cycles size choices 1 to 5 across the thirty passes while restores keep changing the
        // stored scale.
        editor.applySizeChoice (1 + i % 5);
        editor.timerCallback();
        render (editor);
    }
    running = false;
    host.join();

    // One more tick after the join lets the editor adopt the scale left by the host's last
    // restore, so the two must be equal exactly.
    editor.timerCallback();
    EXPECT_EQ (editor.getScale(), static_cast<float> (processor->uiScale.load()));
    EXPECT_TRUE (child<juce::ToggleButton> (editor, Ids::hdLamp).getToggleState());
}
} // namespace
