// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EngineSettings.h"

#include <array>

// The host parameters: IDs, names, ranges and defaults, in the order the host sees them, and where
// each one's value goes in the engine's settings. One table: the parameter layout, the lookup of the
// values and the per-block reads all loop over it. Plain constants, so that the model can start
// from the same defaults without knowing about JUCE.
namespace ParameterDefinitions
{
enum class Kind
{
    number,     // shown and typed as a number in its unit
    percentage, // a fraction shown and typed as a whole percentage
    toggle,     // a switch: 0 or 1
    choice      // one of two named positions, 0 or 1 (`choices`)
};

struct Parameter
{
    const char* id;
    const char* name;
    float minimum;
    float maximum;
    float step;
    float defaultValue;
    Kind kind;
    float EngineSettings::*setting;       // nullptr: the engine does not use it
    const char* const* choices = nullptr; // a choice's two names, for position 0 and 1
};

inline constexpr Parameter threshold{"threshold", "Threshold", -60.0f,       0.0f,
                                     0.1f,        -12.0f,      Kind::number, &EngineSettings::thresholdDb};
inline constexpr Parameter ratio{"ratio", "Ratio", 1.0f,         20.0f,
                                 0.05f,   2.1f,    Kind::number, &EngineSettings::ratio};
inline constexpr Parameter attack{"attack", "Attack", 0.1f,         100.0f,
                                  0.1f,     1.2f,     Kind::number, &EngineSettings::attackMs};
inline constexpr Parameter release{"release", "Release", 10.0f,        500.0f,
                                   1.0f,      175.0f,    Kind::number, &EngineSettings::releaseMs};
inline constexpr Parameter makeup{"makeup", "Makeup", -50.0f,       50.0f,
                                  0.1f,     0.0f,     Kind::number, &EngineSettings::makeupDb};
inline constexpr Parameter mix{"mix", "Mix", 0.0f, 1.0f, 0.01f, 1.0f, Kind::percentage, &EngineSettings::mix};
// Saved and restored for the sessions that have it, and changes nothing in the sound: the quality
// mode is the panel's lamps (currentOsMode), not this switch.
inline constexpr Parameter normalMode{"normalMode", "Normal Mode", 0.0f,         1.0f,
                                      1.0f,         1.0f,          Kind::toggle, nullptr};
inline constexpr Parameter bypass{"bypass", "Bypass", 0.0f,         1.0f,
                                  1.0f,     0.0f,     Kind::toggle, &EngineSettings::bypass};

inline constexpr std::array<Parameter, 8> inHostOrder{threshold, ratio, attack,     release,
                                                      makeup,    mix,   normalMode, bypass};
inline constexpr int count = static_cast<int> (inHostOrder.size());

// The sidechain edition's one parameter more, after the eight: what the detector hears. Internal
// by default, so that a key input the host feeds with silence while nothing is routed to it
// leaves the compressor working as the plain edition does.
inline constexpr const char* keyChoices[] = {"Internal", "External"};
inline constexpr Parameter key{"key",     "Key", 0.0f, 1.0f, 1.0f, 0.0f, Kind::choice, &EngineSettings::key,
                               keyChoices};

// A switch's raw value is 0 or 1; a host may send anything in between.
constexpr bool isOn (float rawValue) noexcept
{
    return rawValue > 0.5f;
}

// The settings of a new instance.
inline EngineSettings defaultSettings() noexcept
{
    EngineSettings settings;
    for (const auto& parameter : inHostOrder)
        if (parameter.setting != nullptr)
            settings.*parameter.setting = parameter.defaultValue;
    return settings;
}
} // namespace ParameterDefinitions
