// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The factory presets: state documents kept once in presets/, one file each, compiled in
// (cmake/FactoryPresets.cmake). The LV2 presets, the .vstpreset files and the renderer's --preset
// all come from these.
namespace FactoryPresets
{
struct Preset
{
    std::string name;          // the file's name without ".xml", as hosts list it
    std::string_view document; // the processor's state document, as getStateInformation writes it
};

// In the order cmake/FactoryPresets.cmake lists them.
const std::vector<Preset>& all();

// By name, ignoring case and treating '-' and '_' as spaces ("drum-bus" finds "Drum Bus");
// nullptr when there is none.
const Preset* find (std::string_view name);
} // namespace FactoryPresets
