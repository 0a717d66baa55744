// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FourCharCode.h"

#include <cstdint>

// The identity the build description hands the AAX client (juce_add_plugin in CMakeLists.txt),
// read from the same JucePlugin_ settings the client itself is compiled with; for the sidechain
// edition, the edition's own name, product ID and identifier (cmake/SidechainEdition.cmake), as its
// client would be compiled with them.
namespace AaxRegistration::ClientSettings
{
#if OBELON_AAX_SIDECHAIN_EDITION
inline const juce::String pluginName{OBELON_SC_NAME};
inline const juce::String description{OBELON_SC_NAME};
inline const juce::String aaxIdentifier{OBELON_SC_AAX_IDENTIFIER};
inline constexpr FourCharCode productId = OBELON_SC_PLUGIN_CODE;
#else
inline const juce::String pluginName{JucePlugin_Name};
inline const juce::String description{JucePlugin_Desc};
inline const juce::String aaxIdentifier{JUCE_STRINGIFY (JucePlugin_AAXIdentifier)};
inline constexpr FourCharCode productId = JucePlugin_AAXProductId;
#endif
inline const juce::String manufacturer{JucePlugin_Manufacturer};
inline constexpr FourCharCode manufacturerId = JucePlugin_AAXManufacturerCode;
inline constexpr int category = JucePlugin_AAXCategory;
inline constexpr std::uint32_t versionCode = JucePlugin_VersionCode;
inline constexpr bool bypassEnabled = JucePlugin_AAXDisableBypass == 0;
inline constexpr bool multiMonoEnabled = JucePlugin_AAXDisableMultiMono == 0;

// juce_add_plugin has no setting for these: the client's defaults stand.
inline constexpr bool audioSuiteEnabled = true;
inline const juce::String pageTableFile{};
} // namespace AaxRegistration::ClientSettings
