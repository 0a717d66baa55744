// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClientInstance.h"
#include "Registration.h"

namespace AaxRegistration
{
juce::var effectToJson (const Effect& effect);

// The published controls and the chunks a saved session would hold for this instance.
juce::var instanceToJson (ClientInstance& instance);
} // namespace AaxRegistration
