// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ButtonStyles.h"
#include "CustomLookAndFeel.h"
#include "MenuStyles.h"
#include "MeterNeedle.h"
#include "PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in window: the bitmap panel with four knobs, the power switch, the three quality lamps,
// the needle meter, the size menu and the about box. Everything is laid out for a 900 x 300 panel
// and multiplied by the chosen window scale.
class NorrowAudioProcessorEditor final : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit NorrowAudioProcessorEditor (NorrowAudioProcessor& p);
    ~NorrowAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The size button's text for a window scale: "1.25x" for the menu's values, else two decimals.
    static juce::String scaleLabel (float scale);

    // The size menu's result: item 1 to 5, or 0 and below when it was dismissed.
    void applySizeChoice (int itemId);

    // Builds the size menu as it is shown (exposed so its items and width can be checked).
    juce::PopupMenu createSizeMenu();
    int sizeMenuMinimumWidth();

    float getNeedleValue() const noexcept { return needle.getValue(); }

    // What the last frame asked to repaint: empty while the needle rests.
    juce::Rectangle<int> getNeedleRepaintArea() const noexcept { return needleRepaintArea; }

    // The interval of the meter timer: MeterNeedle's, for a moving or a resting needle.
    int getMeterTimerIntervalMs() const noexcept { return getTimerInterval(); }

    // The area the needle covers at an angle, its antialiased edge included.
    juce::Rectangle<int> needleBounds (float angle) const noexcept;
    float getScale() const noexcept { return uiScale; }

    // A frame of the meter (the needle, the lamps, the size and the switch following the processor),
    // on the timer; and on every refresh of the display the window is shown on, where one is taken
    // while the needle rests.
    void timerCallback() override;
    void displayRefreshed();

private:
    void nameChildren();
    void setupLabel (juce::Label& label, const juce::String& text);
    void setupKnob (juce::Slider& slider,
                    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                    const char* name, const char* parameterId, juce::Label& label);
    void showImage (juce::ImageComponent& view, juce::Image& member, juce::Image image);
    void updateSwitchViews (bool bypassed);
    void showScale (float scale);
    void followProcessorSettings();
    void selectOversamplingMode (int mode);
    void showModeOnButtons (int mode);
    void showSizeMenu();
    void showAboutBox();
    void setSizeForScale();
    void drawBackground (juce::Graphics& g);
    void showFrame();
    void updateMeterFrameView();
    void drawNeedle (juce::Graphics& g);
    juce::Rectangle<int> needleRectangle() const noexcept;
    juce::AffineTransform needleTransform (float angle) const noexcept;

    SmallTextButtonLookAndFeel smallTextButtonLookAndFeel;
    DarkMenuLookAndFeel darkMenuLookAndFeel;
    FancyBubbleLookAndFeel fancyBubbleLookAndFeel;
    CustomLookAndFeel customLookAndFeel;
    TransparentToggleLAF transparentToggleLookAndFeel;

    NorrowAudioProcessor& processorRef;
    // Read through its atomic: the host may replace the parameter tree from another thread.
    const std::atomic<float>& bypassValue;

    juce::Image backgroundImage;
    juce::Image needleImage;
    int needleX = 0;
    int needleY = 0;
    MeterNeedle needle;
    float paintedNeedleAngle = MeterNeedle::angleFor (0.0f);
    juce::Rectangle<int> needleRepaintArea;
    float uiScale = 1.0f;

    // The background drawn once at the window's current pixel size: resampling the full-size
    // artwork 30 times a second would cost more than the rest of the frame together.
    juce::Image scaledBackground;

    juce::Slider thresholdSlider, ratioSlider, makeupSlider, mixSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> thresholdAttachment,
        ratioAttachment, makeupAttachment, mixAttachment;
    juce::Label thresholdLabel, ratioLabel, makeupLabel, mixLabel;

    juce::ToggleButton normalButton, hdButton, hyperButton;
    juce::TextButton sizeButton, aboutButton;
    juce::ToggleButton bypassButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;

    juce::Image meterFrameImage;
    juce::ImageComponent meterFrameView;

    std::unique_ptr<ToggleImageLookAndFeel> normalLookAndFeel, hdLookAndFeel, hyperLookAndFeel;

    juce::Image switchOnImage, switchOffImage, powerLampImage;
    juce::ImageComponent switchOnView, switchOffView, powerLampView;

    // Closed with the editor: its code may be unloaded with the plug-in right after.
    std::unique_ptr<juce::DialogWindow> aboutWindow;

    // Last, so that it goes first: its callback uses the members above.
    juce::VBlankAttachment displayRefresh{this, [this] { displayRefreshed(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NorrowAudioProcessorEditor)
};
