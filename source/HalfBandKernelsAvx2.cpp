// SPDX-License-Identifier: GPL-3.0-or-later
// The oversampler's kernels for x86-64 CPUs with AVX2 and FMA. Only this file is compiled with those
// instructions, and nothing calls into it unless the CPU and the system support them
// (HalfBandKernelDispatch.cpp). A stage fills four lanes, so the batches are 128 bits wide here too,
// in the AVX encoding.
#include "HalfBandKernelsImpl.h"

const HalfBandKernelTable& HalfBandKernels::avx2Table() noexcept
{
    using Arch = xsimd::sse4_2;
    static const auto table = HalfBandKernelsFor<Arch>::table ("avx2");
    return table;
}
