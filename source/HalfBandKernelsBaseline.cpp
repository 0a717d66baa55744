// SPDX-License-Identifier: GPL-3.0-or-later
// The oversampler's kernels for the architecture's baseline: SSE2 on x86-64, NEON on arm64.
#include "HalfBandKernelsImpl.h"

const HalfBandKernelTable& HalfBandKernels::baseline() noexcept
{
    static const auto table = HalfBandKernelsFor<xsimd::default_arch>::table (xsimd::default_arch::name());
    return table;
}
