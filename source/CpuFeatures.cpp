// SPDX-License-Identifier: GPL-3.0-or-later
#include "CpuFeatures.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <cpuid.h>

namespace
{
constexpr unsigned int kFmaBit = 1u << 12;     // CPUID 1, ECX
constexpr unsigned int kOsXsaveBit = 1u << 27; // CPUID 1, ECX: the system enabled XGETBV
constexpr unsigned int kAvxBit = 1u << 28;     // CPUID 1, ECX
constexpr unsigned int kAvx2Bit = 1u << 5;     // CPUID 7.0, EBX
constexpr unsigned int kXmmAndYmmState = 0x6u; // XCR0 bits 1 and 2: SSE and AVX registers saved
constexpr unsigned int kAvx512Bits = (1u << 16) | (1u << 17) | (1u << 31); // CPUID 7.0, EBX: F, DQ, VL
constexpr unsigned int kAvx512State = 0xe0u; // XCR0 bits 5 to 7: mask registers, upper and extra vectors

// Only after OSXSAVE says the instruction exists.
unsigned int enabledRegisterState() noexcept
{
    unsigned int low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return low;
}
} // namespace

bool CpuFeatures::avx2WithFmaUsable() noexcept
{
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid (1, &eax, &ebx, &ecx, &edx) == 0)
        return false;

    const auto basics = kFmaBit | kOsXsaveBit | kAvxBit;
    if ((ecx & basics) != basics || (enabledRegisterState() & kXmmAndYmmState) != kXmmAndYmmState)
        return false;

    if (__get_cpuid_count (7, 0, &eax, &ebx, &ecx, &edx) == 0)
        return false;
    return (ebx & kAvx2Bit) != 0;
}

bool CpuFeatures::avx512Usable() noexcept
{
    if (!avx2WithFmaUsable() || (enabledRegisterState() & kAvx512State) != kAvx512State)
        return false;

    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid_count (7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & kAvx512Bits) == kAvx512Bits;
}

#else

bool CpuFeatures::avx2WithFmaUsable() noexcept
{
    return false;
}

bool CpuFeatures::avx512Usable() noexcept
{
    return false;
}

#endif
