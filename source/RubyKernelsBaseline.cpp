// SPDX-License-Identifier: GPL-3.0-or-later
// The kernels for the architecture's baseline: SSE2 on x86-64, NEON on arm64.
#include "RubyKernelsImpl.h"

const RubyKernelTable& RubyKernels::baseline() noexcept
{
    static const auto table = RubyKernelsFor<xsimd::default_arch>::table (xsimd::default_arch::name());
    return table;
}
