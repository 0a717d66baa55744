// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// Counts the heap allocations the current thread makes while it has the counter armed: malloc's
// whole family (calloc, realloc, aligned_alloc, posix_memalign and the rest, which JUCE's HeapBlock
// and so AudioBuffer use) and every form of operator new. A program that links this file replaces
// all of them, so the counter also sees what dlopen'd plug-ins allocate.
//
// Under ASan or TSan the sanitizer's allocator serves every allocation and reports it through its
// hooks: everything is counted, but the caller is not known (callersKnown() is false). TSan's hooks
// miss aligned_alloc and posix_memalign: there the program's own calls to them are counted, and a
// loaded plug-in's are not (ObelonAllocationCounter in cmake/Tests.cmake).
namespace AllocationCounter
{
void arm() noexcept;
void disarm() noexcept;

// Allocations since the thread last armed the counter.
std::size_t count() noexcept;

// The code that made the first of them, or nullptr.
void* firstCaller() noexcept;

bool callersKnown() noexcept;

// From now on, count only allocations made directly by code in [begin, end) (a loaded library's
// code), on every thread. Without it, every allocation counts.
void countOnlyCallersIn (std::uintptr_t begin, std::uintptr_t end) noexcept;

// Called on the allocating thread with the running count, after each counted allocation: a place
// to stop a debugger at the n-th one. Must not allocate.
using Observer = void (*) (std::size_t countSoFar) noexcept;
void observe (Observer observer) noexcept;
} // namespace AllocationCounter

// Counts the thread's allocations while the scope is open.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept { AllocationCounter::arm(); }
    ~ScopedAllocationCounter() { AllocationCounter::disarm(); }

    std::size_t getCount() const noexcept { return AllocationCounter::count(); }

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;
};
