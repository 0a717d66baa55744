// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// The panel's quality switch, as saved states store it in their "currentOsMode" attribute: -1 for
// NORMAL (2x, the default), 0 for HD (4x), 1 for HYPER (8x). The odd numbering is what sessions
// hold, so it stays. Any other stored value runs like NORMAL, and is saved back as it was.
namespace OversamplingModes
{
inline constexpr int normal = -1;
inline constexpr int hd = 0;
inline constexpr int hyper = 1;

// Number of cascaded 2x half-band stages: 1, 2 or 3 (factor 2, 4 or 8).
constexpr std::size_t stagesForMode (int mode) noexcept
{
    return mode == hyper ? 3u : mode == hd ? 2u : 1u;
}

constexpr int factorForMode (int mode) noexcept
{
    return 1 << stagesForMode (mode);
}
} // namespace OversamplingModes
