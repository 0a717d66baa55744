#include "AllocationTrap.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OBELON_ALLOCATION_HOOKS 1
// From the sanitizers' allocator interface, which GCC does not ship as a header.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*,
                                                                              std::size_t),
                                                          void (*freeHook) (const volatile void*));
#else
#define OBELON_ALLOCATION_HOOKS 0
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#endif

namespace
{
// Plain thread-locals of the executable: reading them never allocates.
thread_local bool armed = false;
thread_local std::size_t allocationCount = 0;

thread_local void* firstCaller = nullptr;
// OBELON_TORTURE_STOP_AT_ALLOCATION=n raises SIGUSR1 at the n-th counted allocation of a block, for
// a debugger's stack.
// Only on the audio threads: the main thread counts the plug-in's allocations on purpose at start.
std::size_t stopAtAllocation = 0;
thread_local bool isMainThread = false;

// The watched library's code, as loaded.
std::atomic<std::uintptr_t> watchedBegin{0};
std::atomic<std::uintptr_t> watchedEnd{0};

bool isWatched ([[maybe_unused]] void* caller) noexcept
{
#if OBELON_ALLOCATION_HOOKS
    return true;
#else
    const auto address = reinterpret_cast<std::uintptr_t> (caller);
    return address >= watchedBegin.load (std::memory_order_relaxed) &&
           address < watchedEnd.load (std::memory_order_relaxed);
#endif
}

inline void noteAllocation (void* caller) noexcept
{
    if (!armed || !isWatched (caller))
        return;
    if (++allocationCount == 1)
        firstCaller = caller;
    if (allocationCount == stopAtAllocation && !isMainThread)
        std::raise (SIGUSR1);
}
} // namespace

namespace AllocationTrap
{
void arm() noexcept
{
    allocationCount = 0;
    firstCaller = nullptr;
    armed = true;
}

void disarm() noexcept
{
    armed = false;
}

std::size_t allocationsWhileArmed() noexcept
{
    return allocationCount;
}

} // namespace AllocationTrap

#if OBELON_ALLOCATION_HOOKS

namespace
{
void onMalloc (const volatile void*, std::size_t)
{
    noteAllocation (nullptr);
}

void onFree (const volatile void*) {}
} // namespace

namespace AllocationTrap
{
void install()
{
    if (const auto* stop = std::getenv ("OBELON_TORTURE_STOP_AT_ALLOCATION"))
        stopAtAllocation = static_cast<std::size_t> (std::strtoul (stop, nullptr, 10));
    isMainThread = true;
    __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
}

// The sanitizer's allocator serves every library of the process, so any allocation seen proves the
// hooks work; which library made it is not known here.
bool countsPluginAllocations()
{
    return false;
}

bool watch (const char*)
{
    return true;
}

const char* firstAllocatingCode()
{
    return "unknown code (the sanitizer's allocator does not say)";
}
} // namespace AllocationTrap

#else

// glibc's own allocator under its internal names: the replacements below count, then forward.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
void* alignedAllocation (std::size_t alignment, std::size_t size, void* caller) noexcept
{
    noteAllocation (caller);
    return __libc_memalign (alignment, size);
}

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
        return alignedAllocation (static_cast<std::size_t> (sysconf (_SC_PAGESIZE)), size, OBELON_CALLER);
    }
    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        *result = alignedAllocation (alignment, size, OBELON_CALLER);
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

namespace AllocationTrap
{
void install()
{
    if (const auto* stop = std::getenv ("OBELON_TORTURE_STOP_AT_ALLOCATION"))
        stopAtAllocation = static_cast<std::size_t> (std::strtoul (stop, nullptr, 10));
    isMainThread = true;
}

// Not thread-safe, and only for the one failure the program reports before it ends.
const char* firstAllocatingCode()
{
    Dl_info info{};
    if (firstCaller == nullptr || dladdr (firstCaller, &info) == 0)
        return "unknown code";

    // The offset into the object, for addr2line, when the symbol is hidden.
    static char description[PATH_MAX + 64];
    const auto offset = static_cast<const char*> (firstCaller) - static_cast<const char*> (info.dli_fbase);
    std::snprintf (description, sizeof (description), "%s (%s+0x%lx)",
                   info.dli_sname != nullptr ? info.dli_sname : "a hidden function", info.dli_fname,
                   static_cast<unsigned long> (offset));
    return description;
}

bool countsPluginAllocations()
{
    return true;
}

bool watch (const char* path)
{
    struct Search
    {
        char wanted[PATH_MAX];
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
    } search;
    if (realpath (path, search.wanted) == nullptr)
        return false;

    dl_iterate_phdr (
        [] (dl_phdr_info* info, std::size_t, void* data)
        {
            auto& found = *static_cast<Search*> (data);
            char loaded[PATH_MAX];
            if (info->dlpi_name == nullptr || realpath (info->dlpi_name, loaded) == nullptr ||
                std::strcmp (loaded, found.wanted) != 0)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD && (info->dlpi_phdr[i].p_flags & PF_X) != 0)
                {
                    found.begin = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
                    found.end = found.begin + info->dlpi_phdr[i].p_memsz;
                }
            return 1;
        },
        &search);

    watchedBegin = search.begin;
    watchedEnd = search.end;
    return search.end > search.begin;
}
} // namespace AllocationTrap

#endif
