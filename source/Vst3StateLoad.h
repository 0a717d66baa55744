// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

// JUCE's VST3 component and edit controller, each behind an object that forwards every call and, in
// Ardour, holds back the restart requests the wrapper makes while the host is loading a state into
// it (Vst3StateLoad.cpp says why). Each takes over the reference it is given and returns an object
// with one reference, which the caller owns.
namespace Vst3StateLoad
{
Steinberg::Vst::IComponent* wrapComponent (Steinberg::Vst::IComponent* juceComponent);
Steinberg::Vst::IEditController* wrapController (Steinberg::Vst::IEditController* juceController);
} // namespace Vst3StateLoad
