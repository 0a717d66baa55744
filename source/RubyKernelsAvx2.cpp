// SPDX-License-Identifier: GPL-3.0-or-later
// The kernels for x86-64 CPUs with AVX2 and FMA. Only this file is compiled with those instructions,
// and nothing calls into it unless the CPU reports them (RubyKernelDispatch.cpp).
#include "RubyKernelsImpl.h"

const RubyKernelTable& RubyKernels::avx2Table() noexcept
{
    using Arch = xsimd::fma3<xsimd::avx2>;
    static const auto table = RubyKernelsFor<Arch>::table (Arch::name());
    return table;
}
