// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginEditor.h"

#include "AboutBox.h"
#include "EmbeddedImages.h"
#include "JuceCompat.h"
#include "OversamplingModes.h"
#include "PanelLayout.h"
#include "ParameterDefinitions.h"

namespace
{
// needleRectangle multiplies the needle image's size by uiScale times this. At 1.5x, a
// 40-pixel-wide needle image is drawn 30 pixels wide.
constexpr float kNeedleDrawScale = 0.5f; // the needle artwork is drawn at twice the panel units

// The three lamp buttons share this radio group, so turning one on turns the other two off.
constexpr int kModeRadioGroup = 987;
// The drag distance in pixels that takes a knob from one end of its range to the other.
constexpr int kKnobDragPixels = 400;
// Passed as the knob popup's hover timeout. Hover display itself is off, so the popup shows while
// dragging.
constexpr int kKnobPopupHoverMs = 2000;
constexpr double kKnobDoubleClickValue = 0.0;
// Applied once in setupLabel; label fonts do not follow the window scale.
constexpr float kLabelFontHeight = 13.0f;

// Lets a float scale match a menu choice despite rounding. A stored 1.2500001 still reads "1.25x"
// and gets its tick.
constexpr float kScaleTolerance = 0.001f;
// Padding at 1.0x, multiplied by uiScale in sizeMenuMinimumWidth, so 2.0x adds 48 pixels.
constexpr float kMenuWidthPadding = 24.0f;

// One size menu row: its label, shown in the menu and on the size button, and the window scale it
// applies.
struct SizeChoice
{
    const char* label;
    float scale;
};

// Item IDs are the index + 1.
constexpr SizeChoice kSizeChoices[] = {
    {"1.00x", 1.0f}, {"1.25x", 1.25f}, {"1.50x", 1.5f}, {"1.75x", 1.75f}, {"2.00x", 2.0f},
};
// Bounds the menu item IDs in createSizeMenu and applySizeChoice.
constexpr int kNumSizeChoices = static_cast<int> (std::size (kSizeChoices));
} // namespace

// The constructor builds every child, then reads the processor's stored mode and scale. The scale
// call is what first gives the window its size and runs the first layout. Only after that does it
// start the meter timer. bypassValue is bound to the parameter's raw atomic, so frames can read
// bypass without the attachment.
NorrowAudioProcessorEditor::NorrowAudioProcessorEditor (NorrowAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processorRef (p)
    , bypassValue (*p.parameters.getRawParameterValue (ParameterDefinitions::bypass.id))
{
    using namespace EmbeddedImages;

    // Set on the editor itself, so components inside it that have no style of their own take this
    // one.
    setLookAndFeel (&fancyBubbleLookAndFeel);

    // Kept as members because they are drawn again at each pixel size, in drawBackground and
    // updateMeterFrameView.
    backgroundImage = decode (panelBackground);
    auto normalLamp = loadCached (lampNormal);
    auto hdLamp = loadCached (lampHd);
    auto hyperLamp = loadCached (lampHyper);

    showImage (switchOnView, switchOnImage, loadCached (switchOn));
    showImage (switchOffView, switchOffImage, loadCached (switchOff));
    showImage (powerLampView, powerLampImage, loadCached (lampPower));
    showImage (meterFrameView, meterFrameImage, decode (meterFrame));

    // Each lamp needs its own style because each draws its own picture. The styles are owned here
    // and freed in the destructor only after the buttons let go of them.
    normalLookAndFeel = std::make_unique<ToggleImageLookAndFeel> (normalLamp);
    hdLookAndFeel = std::make_unique<ToggleImageLookAndFeel> (hdLamp);
    hyperLookAndFeel = std::make_unique<ToggleImageLookAndFeel> (hyperLamp);
    normalButton.setLookAndFeel (normalLookAndFeel.get());
    hdButton.setLookAndFeel (hdLookAndFeel.get());
    hyperButton.setLookAndFeel (hyperLookAndFeel.get());

    for (auto* button : {&normalButton, &hdButton, &hyperButton, &bypassButton})
        button->setButtonText ({});

    needleImage = decode (EmbeddedImages::needle);

    setupKnob (thresholdSlider, thresholdAttachment, "Threshold", ParameterDefinitions::threshold.id,
               thresholdLabel);
    setupKnob (ratioSlider, ratioAttachment, "Ratio", ParameterDefinitions::ratio.id, ratioLabel);
    setupKnob (makeupSlider, makeupAttachment, "Makeup", ParameterDefinitions::makeup.id, makeupLabel);
    setupKnob (mixSlider, mixAttachment, "Mix", ParameterDefinitions::mix.id, mixLabel);

    // Added after the switch pictures, so this invisible button lies above them and takes the
    // clicks.
    bypassButton.setLookAndFeel (&transparentToggleLookAndFeel);
    bypassButton.setButtonText ({});
    addAndMakeVisible (bypassButton);
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processorRef.parameters, ParameterDefinitions::bypass.id, bypassButton);

    // The attachment has just set the toggle from the parameter. Clicks update the pictures at
    // once; host changes are caught in showFrame.
    updateSwitchViews (bypassButton.getToggleState());
    bypassButton.onClick = [this] { updateSwitchViews (bypassButton.getToggleState()); };

    const std::pair<juce::ToggleButton*, int> modeButtons[] = {{&normalButton, OversamplingModes::normal},
                                                               {&hdButton, OversamplingModes::hd},
                                                               {&hyperButton, OversamplingModes::hyper}};
    for (const auto& [button, mode] : modeButtons)
    {
        button->setRadioGroupId (kModeRadioGroup);
        // Clicks go through the processor, and the lamps then show the mode it reports back.
        button->onClick = [this, m = mode] { selectOversamplingMode (m); };
        addAndMakeVisible (*button);
    }

    sizeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    sizeButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    addAndMakeVisible (sizeButton);
    // Both text buttons share one style, whose scaleFactor showScale keeps equal to uiScale.
    sizeButton.setLookAndFeel (&smallTextButtonLookAndFeel);
    aboutButton.setLookAndFeel (&smallTextButtonLookAndFeel);
    sizeButton.onClick = [this] { showSizeMenu(); };

    aboutButton.setButtonText ("ABOUT");
    aboutButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    aboutButton.setColour (juce::TextButton::textColourOffId, juce::Colours::lightgrey);
    addAndMakeVisible (aboutButton);
    aboutButton.onClick = [this] { showAboutBox(); };

    showModeOnButtons (processorRef.currentOsMode.load());
    showScale (static_cast<float> (processorRef.uiScale.load()));
    nameChildren();
    // showFrame restarts the timer whenever the needle asks for a different interval.
    startTimer (needle.frameIntervalMs());
}

// Tags each child with its PanelLayout ID; setting these IDs changes neither layout nor drawing.
void NorrowAudioProcessorEditor::nameChildren()
{
    namespace Ids = PanelLayout::Ids;
    const std::pair<juce::Component*, const char*> children[] = {
        {&switchOnView, Ids::switchOn},
        {&switchOffView, Ids::switchOff},
        {&powerLampView, Ids::powerLamp},
        {&meterFrameView, Ids::meterFrame},
        {&thresholdSlider, Ids::thresholdKnob},
        {&thresholdLabel, Ids::thresholdLabel},
        {&ratioSlider, Ids::ratioKnob},
        {&ratioLabel, Ids::ratioLabel},
        {&makeupSlider, Ids::makeupKnob},
        {&makeupLabel, Ids::makeupLabel},
        {&mixSlider, Ids::mixKnob},
        {&mixLabel, Ids::mixLabel},
        {&bypassButton, Ids::bypassSwitch},
        {&normalButton, Ids::normalLamp},
        {&hdButton, Ids::hdLamp},
        {&hyperButton, Ids::hyperLamp},
        {&sizeButton, Ids::sizeButton},
        {&aboutButton, Ids::aboutButton},
    };
    for (const auto& [child, id] : children)
        child->setComponentID (id);
}

// Order matters here. The about window closes first; each lamp button drops its style before that
// style is freed. The timer stops before the members it reads start to go.
NorrowAudioProcessorEditor::~NorrowAudioProcessorEditor()
{
    aboutWindow.reset();

    for (auto* button : {&normalButton, &hdButton, &hyperButton, &bypassButton})
        button->setLookAndFeel (nullptr);

    normalLookAndFeel.reset();
    hdLookAndFeel.reset();
    hyperLookAndFeel.reset();
    stopTimer();

    // The styles are members and die before the editor's base class: nothing may still point at them.
    for (auto* component : std::initializer_list<juce::Component*>{
             &thresholdSlider, &ratioSlider, &makeupSlider, &mixSlider, &sizeButton, &aboutButton, this})
        component->setLookAndFeel (nullptr);
}

// The member keeps the picture for later use; updateMeterFrameView renders meterFrameImage again
// at each size.
void NorrowAudioProcessorEditor::showImage (juce::ImageComponent& view, juce::Image& member,
                                            juce::Image image)
{
    member = std::move (image);
    view.setImage (member, juce::RectanglePlacement::centred);
    addAndMakeVisible (view);
}

void NorrowAudioProcessorEditor::setupKnob (
    juce::Slider& slider, std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
    const char* name, const char* parameterId, juce::Label& label)
{
    // Rotary knobs with no text box: the value shows only in the drag popup, which is placed in
    // this editor.
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setLookAndFeel (&customLookAndFeel);
    slider.setPopupDisplayEnabled (true, false, this, kKnobPopupHoverMs);
    slider.setMouseDragSensitivity (kKnobDragPixels);
    // With velocity mode off, drag maps linearly: 100 pixels moves a quarter of the range.
    slider.setVelocityBasedMode (false);
    slider.setName (name);
    addAndMakeVisible (slider);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processorRef.parameters, parameterId, slider);
    // After the attachment, which would make a double-click return to the parameter's default.
    // A double-click (or Alt-click) sets 0, and does nothing on a knob whose range lacks 0.
    slider.setDoubleClickReturnValue (true, kKnobDoubleClickValue, juce::ModifierKeys::altModifier);
    setupLabel (label, {});
}

// Labels ignore the mouse, so clicks on them reach whatever lies below.
void NorrowAudioProcessorEditor::setupLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredTop);
    label.setColour (juce::Label::textColourId, juce::Colours::lightgrey);
    label.setFont (juce_compat::makeFont (kLabelFontHeight, juce::Font::bold));
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
}

// Keeps the window's position and sets its size to the panel size times uiScale. A 900 x 300 panel
// at 1.25x becomes 1125 x 375.
void NorrowAudioProcessorEditor::setSizeForScale()
{
    setBounds (getX(), getY(), PanelLayout::rounded (PanelLayout::width, uiScale),
               PanelLayout::rounded (PanelLayout::height, uiScale));
}

// Every box is scaled by uiScale, not by the current width, so uiScale must be set before this
// runs, as showScale does. Knobs and buttons are truncated, while the picture views are rounded.
void NorrowAudioProcessorEditor::resized()
{
    using namespace PanelLayout;
    const auto s = uiScale;

    const std::pair<juce::Slider*, const Box*> knobs[] = {{&thresholdSlider, &thresholdKnob},
                                                          {&ratioSlider, &ratioKnob},
                                                          {&makeupSlider, &makeupKnob},
                                                          {&mixSlider, &mixKnob}};
    for (const auto& [slider, box] : knobs)
        slider->setBounds (truncated (*box, s));

    const std::pair<juce::Label*, juce::Slider*> labels[] = {{&thresholdLabel, &thresholdSlider},
                                                             {&ratioLabel, &ratioSlider},
                                                             {&makeupLabel, &makeupSlider},
                                                             {&mixLabel, &mixSlider}};
    // Each label spans its knob's width and sits labelGap below the knob's bottom edge.
    for (const auto& [label, knob] : labels)
        label->setBounds (knob->getX(), knob->getBottom() + truncated (static_cast<float> (labelGap), s),
                          knob->getWidth(), truncated (static_cast<float> (labelHeight), s));

    // The about button sits one margin in from the left edge; the size button mirrors it from the
    // right, using the actual width.
    const auto buttonWidth = truncated (static_cast<float> (textButtonWidth), s);
    const auto buttonHeight = truncated (static_cast<float> (textButtonHeight), s);
    const auto margin = truncated (static_cast<float> (textButtonMargin), s);
    aboutButton.setBounds (margin, truncated (0.0f, s), buttonWidth, buttonHeight);
    sizeButton.setBounds (getWidth() - (margin + buttonWidth), truncated (0.0f, s), buttonWidth,
                          buttonHeight);

    // The needle's top-left corner, read by needleRectangle.
    needleX = truncated (static_cast<float> (PanelLayout::needleX), s);
    needleY = truncated (static_cast<float> (PanelLayout::needleY), s);

    normalButton.setBounds (truncated (normalLamp, s));
    hdButton.setBounds (truncated (hdLamp, s));
    hyperButton.setBounds (truncated (hyperLamp, s));
    bypassButton.setBounds (truncated (bypassSwitch, s));

    switchOnView.setBounds (rounded (switchOn, s));
    switchOffView.setBounds (rounded (switchOff, s));
    powerLampView.setBounds (rounded (powerLamp, s));
    meterFrameView.setBounds (rounded (meterFrame, s));
    // The frame image depends on the view's bounds, so it is rendered again after they are set.
    updateMeterFrameView();
}

namespace
{
// `source` drawn into `area` (in logical pixels) the way a paint call would draw it, rendered once
// into an image with `pixelScale` pixels per logical pixel.
juce::Image prerender (const juce::Image& source, juce::Rectangle<int> area, float pixelScale,
                       juce::RectanglePlacement placement, juce::Image::PixelFormat format)
{
    // A 200 x 100 area at pixelScale 1.5 gives a 300 x 150 image. An invalid source, or an area
    // that rounds to no pixels, returns an empty image.
    const auto width = juce::roundToInt (static_cast<float> (area.getWidth()) * pixelScale);
    const auto height = juce::roundToInt (static_cast<float> (area.getHeight()) * pixelScale);
    if (!source.isValid() || width <= 0 || height <= 0)
        return {};

    // Created cleared, so areas outside the placed source stay transparent.
    juce::Image result (format, width, height, true);
    juce::Graphics g (result);
    // Scales logical units to the image's pixels, so drawing into the area fills the whole image
    // exactly.
    g.addTransform (
        juce::AffineTransform::scale (static_cast<float> (width) / static_cast<float> (area.getWidth()),
                                      static_cast<float> (height) / static_cast<float> (area.getHeight())));
    g.drawImage (source, area.withZeroOrigin().toFloat(), placement);
    return result;
}
} // namespace

// The housing is drawn above the needle on every frame; the view gets a copy already scaled to it.
void NorrowAudioProcessorEditor::updateMeterFrameView()
{
    // Physical pixels per logical pixel for this window, so the frame's copy matches what the
    // screen will show.
    const auto pixelScale = juce::Component::getApproximateScaleFactorForComponent (this);
    meterFrameView.setImage (prerender (meterFrameImage, meterFrameView.getLocalBounds(), pixelScale,
                                        juce::RectanglePlacement::centred, juce::Image::ARGB),
                             juce::RectanglePlacement::centred);
}

void NorrowAudioProcessorEditor::timerCallback()
{
    showFrame();
}

void NorrowAudioProcessorEditor::displayRefreshed()
{
    // While the needle moves, the timer paces the frames. A resting needle's frame costs a few loads
    // and comparisons, so one on every refresh shows the meter's first movement on the next refresh.
    // The refreshes wake nothing of their own: JUCE delivers them to every window whether anyone
    // listens or not (on Linux from a timer at the display's rate, 100 Hz when it reports none).
    if (needle.isResting())
        showFrame();
}

// Reads the processor's mode, scale, bypass and gain reduction through atomics, then repaints only
// the needle's old and new areas.
void NorrowAudioProcessorEditor::showFrame()
{
    followProcessorSettings();

    // The host may switch bypass at any time; the switch pictures follow it here rather than in
    // paint, which runs only where the needle moves.
    updateSwitchViews (ParameterDefinitions::isOn (bypassValue.load()));

    // Only the needle moves on its own: repaint where it was drawn and where it goes, and nothing
    // while it rests.
    needle.advance (processorRef.meterGainReductionDb.load());
    const auto angle = needle.getAngle();
    // Cleared first, so getNeedleRepaintArea reports empty on frames where the needle did not
    // move.
    needleRepaintArea = {};
    if (!juce_compat::exactlyEqual (angle, paintedNeedleAngle))
    {
        // paintedNeedleAngle is the angle last drawn. The union covers erasing the old needle and
        // drawing the new one in a single repaint.
        needleRepaintArea = needleBounds (paintedNeedleAngle).getUnion (needleBounds (angle));
        repaint (needleRepaintArea);
    }

    // Restarts only on a change, since startTimer resets the countdown to the next tick.
    if (getTimerInterval() != needle.frameIntervalMs())
        startTimer (needle.frameIntervalMs());
}

// A host may restore a state while the window is open: the lamps and the size follow it.
void NorrowAudioProcessorEditor::followProcessorSettings()
{
    // showScale runs only when the scale differs, because it resizes and repaints the whole
    // window.
    showModeOnButtons (processorRef.currentOsMode.load());

    const auto scale = static_cast<float> (processorRef.uiScale.load());
    if (!juce_compat::exactlyEqual (scale, uiScale))
        showScale (scale);
}

// The meter frame is a child view, so it is painted above both the background and the needle.
void NorrowAudioProcessorEditor::paint (juce::Graphics& g)
{
    drawBackground (g);
    drawNeedle (g);
}

void NorrowAudioProcessorEditor::drawBackground (juce::Graphics& g)
{
    // Falls back to black when the background artwork did not decode.
    if (!backgroundImage.isValid())
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    // The cache is rebuilt only when the pixel size changes. A 1125 x 375 window at physical scale
    // 2 needs a 2250 x 750 copy, which is then drawn at one pixel per pixel.
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto pixelWidth = juce::roundToInt (static_cast<float> (getWidth()) * pixelScale);
    const auto pixelHeight = juce::roundToInt (static_cast<float> (getHeight()) * pixelScale);

    if (scaledBackground.getWidth() != pixelWidth || scaledBackground.getHeight() != pixelHeight)
        // The panel is opaque: without alpha, drawing it is a plain copy.
        scaledBackground = prerender (backgroundImage, getLocalBounds(), pixelScale,
                                      juce::RectanglePlacement::stretchToFit, juce::Image::RGB);

    g.drawImage (scaledBackground, getLocalBounds().toFloat());
}

// The image's size times uiScale times kNeedleDrawScale, truncated, placed at (needleX, needleY).
juce::Rectangle<int> NorrowAudioProcessorEditor::needleRectangle() const noexcept
{
    const auto size = uiScale * kNeedleDrawScale;
    return {needleX, needleY, static_cast<int> (static_cast<float> (needleImage.getWidth()) * size),
            static_cast<int> (static_cast<float> (needleImage.getHeight()) * size)};
}

// The needle turns about the bottom centre of its rectangle, hidden behind the meter's lower plate.
juce::AffineTransform NorrowAudioProcessorEditor::needleTransform (float angle) const noexcept
{
    const auto area = needleRectangle().toFloat();
    return juce::AffineTransform::rotation (angle, area.getCentreX(), area.getBottom());
}

// Empty when the needle image is missing, so showFrame then repaints nothing.
juce::Rectangle<int> NorrowAudioProcessorEditor::needleBounds (float angle) const noexcept
{
    if (!needleImage.isValid())
        return {};

    // A pixel more on every side for the antialiased edge.
    return needleRectangle()
        .toFloat()
        .transformedBy (needleTransform (angle))
        .getSmallestIntegerContainer()
        .expanded (1);
}

void NorrowAudioProcessorEditor::drawNeedle (juce::Graphics& g)
{
    // Recorded before the validity check, so showFrame's comparison still settles even when the
    // needle image is missing.
    paintedNeedleAngle = needle.getAngle();
    if (!needleImage.isValid())
        return;

    const auto area = needleRectangle();
    // Restores the graphics state after the rotation, for anything painted later.
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (needleTransform (paintedNeedleAngle));
    g.drawImage (needleImage, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0,
                 needleImage.getWidth(), needleImage.getHeight());
}

// The on picture and the power lamp show only when not bypassed; the off picture shows only when
// bypassed.
void NorrowAudioProcessorEditor::updateSwitchViews (bool bypassed)
{
    switchOnView.setVisible (!bypassed);
    switchOffView.setVisible (bypassed);
    powerLampView.setVisible (!bypassed);
}

void NorrowAudioProcessorEditor::selectOversamplingMode (int mode)
{
    processorRef.setOversamplingMode (mode);
    // The lamps show the mode the processor holds after the call, not the one asked for.
    showModeOnButtons (processorRef.currentOsMode.load());
}

void NorrowAudioProcessorEditor::showModeOnButtons (int mode)
{
    // Construction lights NORMAL for any stored value but HD and HYPER.
    const auto lit = (mode == OversamplingModes::hd || mode == OversamplingModes::hyper)
                         ? mode
                         : OversamplingModes::normal;
    // Without notification, setting a lamp here never fires its onClick, which would call the
    // processor again.
    normalButton.setToggleState (lit == OversamplingModes::normal, juce::dontSendNotification);
    hdButton.setToggleState (lit == OversamplingModes::hd, juce::dontSendNotification);
    hyperButton.setToggleState (lit == OversamplingModes::hyper, juce::dontSendNotification);
}

// The menu's values give their own labels; any other scale gets two decimals, so 1.3 reads
// "1.30x".
juce::String NorrowAudioProcessorEditor::scaleLabel (float scale)
{
    for (const auto& choice : kSizeChoices)
        if (std::abs (scale - choice.scale) < kScaleTolerance)
            return choice.label;

    return juce::String (static_cast<double> (scale), 2) + "x";
}

// The menu's style takes the current scale before any item is added; the ticked item is the one
// matching uiScale within kScaleTolerance.
juce::PopupMenu NorrowAudioProcessorEditor::createSizeMenu()
{
    darkMenuLookAndFeel.scaleFactor = uiScale;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&darkMenuLookAndFeel);
    for (int i = 0; i < kNumSizeChoices; ++i)
        menu.addItem (i + 1, kSizeChoices[i].label, true,
                      std::abs (uiScale - kSizeChoices[i].scale) < kScaleTolerance);
    return menu;
}

// The widest label, measured in the menu's scaled bold font, plus the scaled padding.
int NorrowAudioProcessorEditor::sizeMenuMinimumWidth()
{
    const auto font = juce_compat::makeFont (
        darkMenuLookAndFeel.scaleFactor * DarkMenuLookAndFeel::baseFontHeight, juce::Font::bold);
    int widest = 0;
    for (const auto& choice : kSizeChoices)
        widest = juce::jmax (widest, juce::roundToInt (juce_compat::stringWidth (font, choice.label)));

    return widest + juce::roundToInt (uiScale * kMenuWidthPadding);
}

// Shown asynchronously, anchored on the size button.
void NorrowAudioProcessorEditor::showSizeMenu()
{
    auto menu = createSizeMenu();
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth (sizeMenuMinimumWidth())
                             .withTargetComponent (&sizeButton);

    // The window may close while the menu is open: the handler must not outlive the editor.
    menu.showMenuAsync (
        options,
        [safeThis = juce::Component::SafePointer<NorrowAudioProcessorEditor> (this)] (int result)
        {
            if (safeThis != nullptr)
                safeThis->applySizeChoice (result);
        });
}

// Item IDs are the index plus one; a dismissed menu gives 0 and is ignored.
void NorrowAudioProcessorEditor::applySizeChoice (int itemId)
{
    if (itemId <= 0 || itemId > kNumSizeChoices)
        return;

    const auto& choice = kSizeChoices[itemId - 1];
    // Stored in the processor first. Otherwise the next frame's followProcessorSettings would find
    // a different scale there and switch back to it.
    processorRef.uiScale = static_cast<double> (choice.scale);
    showScale (choice.scale);
}

// uiScale is set first because setSizeForScale and resized read it. resized is called directly so
// the layout follows even when the pixel size does not change.
void NorrowAudioProcessorEditor::showScale (float scale)
{
    uiScale = scale;
    sizeButton.setButtonText (scaleLabel (scale));
    setSizeForScale();
    smallTextButtonLookAndFeel.scaleFactor = uiScale;
    resized();
    repaint();
}

void NorrowAudioProcessorEditor::showAboutBox()
{
    // Assigning replaces and deletes any about window that is already open.
    aboutWindow = openAboutDialog (*this, uiScale, processorRef.getName());
}
