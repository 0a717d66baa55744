// SPDX-License-Identifier: GPL-3.0-or-later
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports the sanitizers through __has_feature; a value of 1 selects the hook-based half of
// this file instead of replacing glibc's allocator.
#define OBELON_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC signals the same sanitizers through these predefined macros instead of __has_feature.
#define OBELON_SANITIZER_ALLOCATOR 1
#endif
#ifndef OBELON_SANITIZER_ALLOCATOR
// Neither compiler reported a sanitizer, so the replacements of malloc and operator new further
// down are compiled.
#define OBELON_SANITIZER_ALLOCATOR 0
#endif

namespace
{
// Plain thread-locals of the executable: reading them never allocates.
thread_local bool armed = false;
// Counts only while this thread is armed; arm() sets it back to zero, and disarm() leaves it
// readable.
thread_local std::size_t allocationCount = 0;
// Set by the thread's first counted allocation after arm(). It stays nullptr on the sanitizer
// paths, which pass no caller.
thread_local void* firstCounted = nullptr;

// onlyFrom and onlyUntil are shared by every thread. They are stored one after the other, so a
// thread counting between the two stores can pair a bound from one call with a bound from another.
std::atomic<std::uintptr_t> onlyFrom{0};
std::atomic<std::uintptr_t> onlyUntil{0};
std::atomic<AllocationCounter::Observer> observer{nullptr};

// With no range (onlyUntil is 0), every caller counts. Otherwise the range is half-open: with
// 0x1000 to 0x2000, a caller at 0x1fff counts and one at 0x2000 does not. A nullptr caller counts
// only when the range starts at 0.
bool counts (void* caller) noexcept
{
    const auto until = onlyUntil.load (std::memory_order_relaxed);
    if (until == 0)
        return true;
    const auto address = reinterpret_cast<std::uintptr_t> (caller);
    return address >= onlyFrom.load (std::memory_order_relaxed) && address < until;
}

// The armed test comes first, so threads that are not counting return before reading any shared
// atomic. The observer sees the count after the increment: 1 for the first counted allocation.
void noteAllocation (void* caller) noexcept
{
    if (!armed || !counts (caller))
        return;
    if (++allocationCount == 1)
        firstCounted = caller;
    if (const auto watcher = observer.load (std::memory_order_relaxed))
        watcher (allocationCount);
}
} // namespace

namespace AllocationCounter
{
// The count and first caller are cleared before armed is set. Allocations from the previous armed
// stretch cannot leak into this one.
void arm() noexcept
{
    allocationCount = 0;
    firstCounted = nullptr;
    armed = true;
}

// The count and first caller are left as they are, to be read after the armed stretch.
void disarm() noexcept
{
    armed = false;
}

std::size_t count() noexcept
{
    return allocationCount;
}

void* firstCaller() noexcept
{
    return firstCounted;
}

// The sanitizer hooks and the aligned wrappers report allocations without a caller address.
bool callersKnown() noexcept
{
    return OBELON_SANITIZER_ALLOCATOR == 0;
}

// Passing end 0 turns the filter off again, whatever begin is.
void countOnlyCallersIn (std::uintptr_t begin, std::uintptr_t end) noexcept
{
    onlyFrom = begin;
    onlyUntil = end;
}

// A nullptr observer stops the calls.
void observe (Observer newObserver) noexcept
{
    observer = newObserver;
}
} // namespace AllocationCounter

#if OBELON_SANITIZER_ALLOCATOR

// From the sanitizers' allocator interface, which GCC does not ship as a header.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*,
                                                                              std::size_t),
                                                          void (*freeHook) (const volatile void*));

namespace
{
// Every malloc the sanitizer reports counts once; the size and the block do not matter.
void onMalloc (const volatile void*, std::size_t)
{
    noteAllocation (nullptr);
}

// Frees are never counted.
void onFree (const volatile void*) {}

// Before main, so that every allocation the program makes is seen.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace

#if defined(OBELON_WRAPPED_ALIGNED_ALLOCATION)
// ThreadSanitizer runs the hooks from its malloc, calloc and realloc but not from aligned_alloc and
// posix_memalign. The linker sends this program's own calls to those two here (--wrap, set in
// cmake/Tests.cmake together with this definition); a loaded plug-in's calls still go straight to
// the sanitizer, unseen.
extern "C"
{
    // The linker's --wrap binds these two names to the real aligned_alloc and posix_memalign.
    void* __real_aligned_alloc (std::size_t, std::size_t);
    int __real_posix_memalign (void**, std::size_t, std::size_t);

    void* __wrap_aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteAllocation (nullptr);
        return __real_aligned_alloc (alignment, size);
    }

    int __wrap_posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        noteAllocation (nullptr);
        return __real_posix_memalign (result, alignment, size);
    }
}
#endif

#else

#include <cerrno>
#include <unistd.h>

// glibc's own allocator under its internal names: the replacements below count, then forward.
extern "C"
{
    // glibc's allocator under its internal names. Forwarding to these does not re-enter the
    // replacements below.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
// memalign, aligned_alloc, valloc, posix_memalign and aligned operator new all come through here.
// The caller is passed in from the entry point.
void* alignedAllocation (std::size_t alignment, std::size_t size, void* caller) noexcept
{
    noteAllocation (caller);
    return __libc_memalign (alignment, size);
}

// A zero size becomes 1, so new still gets a real block. A null from malloc becomes
// std::bad_alloc, since the throwing new must not return null.
void* newAllocation (std::size_t size, void* caller)
{
    noteAllocation (caller);
    if (void* block = __libc_malloc (size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void* newAlignedAllocation (std::size_t size, std::align_val_t alignment, void* caller)
{
    if (void* block = alignedAllocation (static_cast<std::size_t> (alignment), size == 0 ? 1 : size, caller))
        return block;
    throw std::bad_alloc();
}
} // namespace

// The return address of the function where the macro is written. It is expanded in each public
// entry point, so it names the code that called malloc or new directly, not this file's helpers.
#define OBELON_CALLER __builtin_return_address (0)

extern "C"
{
    void* malloc (std::size_t size)
    {
        noteAllocation (OBELON_CALLER);
        return __libc_malloc (size);
    }
    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation (OBELON_CALLER);
        return __libc_calloc (count, size);
    }
    void* realloc (void* block, std::size_t size)
    {
        noteAllocation (OBELON_CALLER);
        return __libc_realloc (block, size);
    }
    // Frees are not counted. Every block, aligned ones included, goes back through __libc_free.
    void free (void* block)
    {
        __libc_free (block);
    }
    void* memalign (std::size_t alignment, std::size_t size)
    {
        return alignedAllocation (alignment, size, OBELON_CALLER);
    }
    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        return alignedAllocation (alignment, size, OBELON_CALLER);
    }
    void* valloc (std::size_t size)
    {
        // valloc's alignment is the page size that sysconf reports.
        return alignedAllocation (static_cast<std::size_t> (sysconf (_SC_PAGESIZE)), size, OBELON_CALLER);
    }
    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        *result = alignedAllocation (alignment, size, OBELON_CALLER);
        // A null block is reported as ENOMEM; any other result returns 0.
        return *result != nullptr ? 0 : ENOMEM;
    }
}

void* operator new (std::size_t size)
{
    return newAllocation (size, OBELON_CALLER);
}
void* operator new[] (std::size_t size)
{
    return newAllocation (size, OBELON_CALLER);
}
// The nothrow forms return null on failure instead of throwing, and round a zero size up to 1 as
// the throwing forms do.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation (OBELON_CALLER);
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation (OBELON_CALLER);
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t alignment)
{
    return newAlignedAllocation (size, alignment, OBELON_CALLER);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return newAlignedAllocation (size, alignment, OBELON_CALLER);
}
// Every delete form ignores its size and alignment arguments. glibc's free also releases blocks
// from __libc_memalign.
void operator delete (void* block) noexcept
{
    __libc_free (block);
}
void operator delete[] (void* block) noexcept
{
    __libc_free (block);
}
void operator delete (void* block, std::size_t) noexcept
{
    __libc_free (block);
}
void operator delete[] (void* block, std::size_t) noexcept
{
    __libc_free (block);
}
void operator delete (void* block, std::align_val_t) noexcept
{
    __libc_free (block);
}
void operator delete[] (void* block, std::align_val_t) noexcept
{
    __libc_free (block);
}
void operator delete (void* block, std::size_t, std::align_val_t) noexcept
{
    __libc_free (block);
}
void operator delete[] (void* block, std::size_t, std::align_val_t) noexcept
{
    __libc_free (block);
}

#endif
