// SPDX-License-Identifier: GPL-3.0-or-later
// The AVX2 kernels again, for x86-64 CPUs that also have AVX-512 F, DQ and VL: the same 8-lane
// vectors, but the compiler has 32 registers for them instead of 16, which the pipelined loops need,
// and 64-bit multiplies for the noise generator. Nothing calls into this file unless the CPU and the
// system support those instructions (RubyKernelDispatch.cpp).
#include "RubyKernelsImpl.h"

const RubyKernelTable& RubyKernels::avx512Table() noexcept
{
    using Arch = xsimd::fma3<xsimd::avx2>;
    static const auto table = RubyKernelsFor<Arch>::table ("avx512vl");
    return table;
}
