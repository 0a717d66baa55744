// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How much one run may take on at once.
namespace RenderLimits
{
// The most --jobs accepts: far more than any machine's cores; only guards against a typing slip.
inline constexpr int maxJobs = 256;

// What each worker holds as pending files while it renders: the output, and the picture.
inline constexpr int pendingFilesPerJob = 2;
} // namespace RenderLimits
