// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

// The host parameters as sessions, automation and hosts know them, written out once as the tests
// expect them (not read from the product's own table, which they check): order, IDs, names,
// ranges, steps, defaults and the texts the plug-in shows for the defaults.
namespace parameter_contract
{
struct Parameter
{
    const char* id;
    const char* name;
    float minimum;
    float maximum;
    float step;
    float defaultValue;
    const char* defaultText;
    bool isSwitch;
};

inline constexpr std::array<Parameter, 8> inHostOrder{{
    {"threshold", "Threshold", -60.0f, 0.0f, 0.1f, -12.0f, "-12.0", false},
    {"ratio", "Ratio", 1.0f, 20.0f, 0.05f, 2.1f, "2.10", false},
    {"attack", "Attack", 0.1f, 100.0f, 0.1f, 1.2f, "1.2", false},
    {"release", "Release", 10.0f, 500.0f, 1.0f, 175.0f, "175", false},
    {"makeup", "Makeup", -50.0f, 50.0f, 0.1f, 0.0f, "0.0", false},
    {"mix", "Mix", 0.0f, 1.0f, 0.01f, 1.0f, "100%", false},
    {"normalMode", "Normal Mode", 0.0f, 1.0f, 1.0f, 1.0f, "On", true},
    {"bypass", "Bypass", 0.0f, 1.0f, 1.0f, 0.0f, "Off", true},
}};
} // namespace parameter_contract
