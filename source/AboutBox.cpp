// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutBox.h"

#include "JuceCompat.h"

namespace
{
constexpr float kBoxWidth = 380.0f;
constexpr float kBoxHeight = 220.0f;
constexpr float kMargin = 20.0f;
constexpr float kTextHeight = 16.0f;
} // namespace

// The label's font height and the box's size are both multiplied by the window scale, so the
// dialog grows and shrinks with the editor it belongs to.
AboutBox::AboutBox (float windowScale, const juce::String& productName)
    : scaleFactor (windowScale)
{
    addAndMakeVisible (textLabel);
    textLabel.setJustificationType (juce::Justification::centred);
    textLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    textLabel.setFont (juce_compat::makeFont (scaleFactor * kTextHeight));
    textLabel.setText (aboutText (productName), juce::dontSendNotification);

    // Set after the label is set up, so the resized() that this size change brings lays out a
    // label that is already styled. At scale 1.5 the box is 570 by 330.
    setSize (static_cast<int> (kBoxWidth * scaleFactor), static_cast<int> (kBoxHeight * scaleFactor));
}

AboutBox::~AboutBox() = default;

// The version and manufacturer strings are the plugin's build-time macros; only the product name
// varies per call.
juce::String AboutBox::aboutText (const juce::String& productName)
{
    return productName + "\n\nVersion " + JucePlugin_VersionString +
           "\nTube-style compressor with 2x, 4x and 8x oversampling\n\n" + JucePlugin_Manufacturer;
}

void AboutBox::resized()
{
    const auto margin = static_cast<int> (kMargin * scaleFactor);
    // jmax keeps the label's size at zero or more when the box is narrower or shorter than two
    // margins.
    textLabel.setBounds (margin, margin, juce::jmax (0, getWidth() - 2 * margin),
                         juce::jmax (0, getHeight() - 2 * margin));
}

std::unique_ptr<juce::DialogWindow> openAboutDialog (juce::Component& owner, float windowScale,
                                                     const juce::String& productName)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = {};
    options.dialogBackgroundColour = juce::Colours::black;
    options.componentToCentreAround = &owner;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    // The dialog takes ownership of the box through setOwned.
    options.content.setOwned (new AboutBox (windowScale, productName));

    std::unique_ptr<juce::DialogWindow> dialog (options.create());
    // Takes keyboard focus, has no callback, and is not deleted when dismissed, so the returned
    // pointer stays valid until the caller lets it go.
    dialog->enterModalState (true, nullptr, false);
    return dialog;
}
