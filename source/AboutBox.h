// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The about dialog's content: the product text, white on the dialog's black, scaled with the window.
class AboutBox final : public juce::Component
{
public:
    // `productName`: the edition's name, as its processor gives it.
    AboutBox (float windowScale, const juce::String& productName);
    ~AboutBox() override;

    void resized() override;

    static juce::String aboutText (const juce::String& productName);

    const float scaleFactor;
    juce::Label textLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutBox)
};

// Opens the about dialog centred on `owner`. The caller owns it: closing it only hides it, and it
// goes away with its owner.
std::unique_ptr<juce::DialogWindow> openAboutDialog (juce::Component& owner, float windowScale,
                                                     const juce::String& productName);
