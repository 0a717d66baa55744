// SPDX-License-Identifier: GPL-3.0-or-later
#include "AllocationTrap.h"

#include "support/AllocationCounter.h"

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace
{
// OBELON_TORTURE_STOP_AT_ALLOCATION=n raises SIGUSR1 at the n-th counted allocation of a block, for
// a debugger's stack. Only on the audio threads: the main thread counts the plug-in's allocations
// on purpose at start.
std::size_t stopAtAllocation = 0;
thread_local bool isMainThread = false;

void stopAtTheChosenAllocation (std::size_t countSoFar) noexcept
{
    if (countSoFar == stopAtAllocation && !isMainThread)
        std::raise (SIGUSR1);
}
} // namespace

namespace AllocationTrap
{
bool countsPluginAllocations()
{
    return AllocationCounter::callersKnown();
}

void install()
{
    isMainThread = true;
    if (const auto* stop = std::getenv ("OBELON_TORTURE_STOP_AT_ALLOCATION"))
    {
        stopAtAllocation = static_cast<std::size_t> (std::strtoul (stop, nullptr, 10));
        AllocationCounter::observe (stopAtTheChosenAllocation);
    }
}

void arm() noexcept
{
    AllocationCounter::arm();
}

void disarm() noexcept
{
    AllocationCounter::disarm();
}

std::size_t allocationsWhileArmed() noexcept
{
    return AllocationCounter::count();
}

// Not thread-safe, and only for the one failure the program reports before it ends.
const char* firstAllocatingCode()
{
    if (!AllocationCounter::callersKnown())
        return "unknown code (the sanitizer's allocator does not say)";

    Dl_info info{};
    auto* caller = AllocationCounter::firstCaller();
    if (caller == nullptr || dladdr (caller, &info) == 0)
        return "unknown code";

    // The offset into the object, for addr2line, when the symbol is hidden.
    static char description[PATH_MAX + 64];
    const auto offset = static_cast<const char*> (caller) - static_cast<const char*> (info.dli_fbase);
    std::snprintf (description, sizeof (description), "%s (%s+0x%lx)",
                   info.dli_sname != nullptr ? info.dli_sname : "a hidden function", info.dli_fname,
                   static_cast<unsigned long> (offset));
    return description;
}

// The sanitizer's allocator serves every library of the process and does not say which one calls,
// so there is nothing to watch: any allocation seen proves the counting works.
bool watch (const char* path)
{
    if (!AllocationCounter::callersKnown())
        return true;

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

    AllocationCounter::countOnlyCallersIn (search.begin, search.end);
    return search.end > search.begin;
}
} // namespace AllocationTrap
