// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the processor may run, asked once at the edge where kernels are chosen.
namespace CpuFeatures
{
// True when the CPU has AVX2 and FMA and the operating system saves the AVX registers on a context
// switch. A CPU can report AVX2 while the system leaves its state disabled (Linux booted with
// noxsave, some virtual machines): then the first AVX instruction faults, so the CPU's own feature
// bits are not enough. Always false off x86-64.
bool avx2WithFmaUsable() noexcept;

// True when avx2WithFmaUsable() and the CPU also has AVX-512 F, DQ and VL, and the system saves the
// mask registers and all 32 vector registers. Always false off x86-64.
bool avx512Usable() noexcept;
} // namespace CpuFeatures
