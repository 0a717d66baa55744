// SPDX-License-Identifier: GPL-3.0-or-later
#include "RubyKernels.h"

#include "CpuFeatures.h"

const RubyKernelTable* RubyKernels::avx2() noexcept
{
#if OBELON_AVX2_KERNELS
    if (CpuFeatures::avx2WithFmaUsable())
        return &avx2Table();
#endif
    return nullptr;
}

const RubyKernelTable* RubyKernels::avx512() noexcept
{
#if OBELON_AVX2_KERNELS
    if (CpuFeatures::avx512Usable())
        return &avx512Table();
#endif
    return nullptr;
}

const RubyKernelTable& RubyKernels::best() noexcept
{
    // The CPU's answer does not change while the program runs: ask once.
    static const RubyKernelTable* const fastest = avx512() != nullptr ? avx512() : avx2();
    return fastest != nullptr ? *fastest : baseline();
}
