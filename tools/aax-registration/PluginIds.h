// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FourCharCode.h"

namespace AaxRegistration
{
inline constexpr FourCharCode nativeIdBase = fourCharCode ("jcaa");
inline constexpr FourCharCode audioSuiteIdBase = fourCharCode ("jyaa");

// The client's default per-layout ID: starting from the base, the third character moves forward
// by the input stem's place in stemFormats() and the fourth by the output stem's, counted along
// a-z, A-Z, 0-9.
FourCharCode derivePluginId (FourCharCode base, int inputStemIndex, int outputStemIndex);
} // namespace AaxRegistration
