#pragma once

#include <cstddef>

// The panel's quality switch. Any stored value other than these three runs like NORMAL.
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
