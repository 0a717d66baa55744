// SPDX-License-Identifier: GPL-3.0-or-later
#include "HalfBandKernels.h"

#include "CpuFeatures.h"

const HalfBandKernelTable* HalfBandKernels::avx2() noexcept
{
#if OBELON_AVX2_KERNELS
    // The CPU's answer does not change while the program runs: ask once.
    static const bool usable = CpuFeatures::avx2WithFmaUsable();
    if (usable)
        return &avx2Table();
#endif
    return nullptr;
}
