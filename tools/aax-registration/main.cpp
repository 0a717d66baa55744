// SPDX-License-Identifier: GPL-3.0-or-later
// Prints, as JSON, what the AAX client registers for the plug-in and what one new instance
// publishes, computed from the real processor.
#include "PluginScan.h"
#include "RegistrationJson.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main()
{
    // The parameter tree starts a timer, which needs JUCE's message manager.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    auto* document = new juce::DynamicObject();
    document->setProperty ("effect", AaxRegistration::effectToJson (AaxRegistration::scanEffect()));

    AaxRegistration::ClientInstance instance;
    document->setProperty ("instance", AaxRegistration::instanceToJson (instance));

    std::cout << juce::JSON::toString (juce::var (document)) << std::endl;
    return 0;
}
