// SPDX-License-Identifier: GPL-3.0-or-later
#include "Interruption.h"

#include "RenderLimits.h"
#include "ToolError.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
// Holds the interrupt flag and a fixed table of path slots that the signal handler reads without
// allocating. installHandlers sends SIGINT and SIGTERM to onInterrupt. The first signal only sets
// the flag that requested() reports; a later one unlinks every path whose slot is registered, then
// exits with the interrupted code. RegisteredFile takes a free slot when built and frees it when
// destroyed, so the handler removes a path only while its owner lives.
volatile std::sig_atomic_t interruptRequested = 0;

// Every worker holds its pending files, and the run one saved state.
constexpr int kMaxRegisteredFiles = RenderLimits::maxJobs * RenderLimits::pendingFilesPerJob + 1;

enum SlotState : int
{
    freeSlot,
    fillingSlot,
    registeredSlot,
};

struct RegisteredPath
{
    std::atomic<int> state{freeSlot};
    char path[PATH_MAX]{};
};

std::array<RegisteredPath, kMaxRegisteredFiles> registeredPaths;

// A signal handler has C linkage.
extern "C" void onInterrupt (int);

// Only async-signal-safe calls here: unlink and _exit.
extern "C" void onInterrupt (int)
{
    if (interruptRequested == 0)
    {
        interruptRequested = 1;
        return;
    }

    for (auto& entry : registeredPaths)
        if (entry.state.load() == registeredSlot)
            unlink (entry.path);
    _exit (ExitCodes::interrupted);
}
} // namespace

void Interruption::installHandlers()
{
    static_assert (std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

    struct sigaction action
    {
    };
    action.sa_handler = onInterrupt;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART; // a write cut short by the first signal would read as a disk error
    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);
}

bool Interruption::requested() noexcept
{
    return interruptRequested != 0;
}

Interruption::RegisteredFile::RegisteredFile (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    // A path too long to copy with its terminating zero is not kept: slot stays -1 and the
    // destructor does nothing.
    if (path.size() >= PATH_MAX)
        return;

    for (int i = 0; i < kMaxRegisteredFiles; ++i)
    {
        auto& entry = registeredPaths[static_cast<size_t> (i)];
        auto expected = static_cast<int> (freeSlot);
        // Claiming by compare-and-swap lets threads register at the same time without a lock;
        // while a slot reads as filling, the handler skips its half-copied path.
        if (entry.state.compare_exchange_strong (expected, fillingSlot))
        {
            std::memcpy (entry.path, path.c_str(), path.size() + 1);
            entry.state.store (registeredSlot);
            slot = i;
            return;
        }
    }
}

Interruption::RegisteredFile::~RegisteredFile()
{
    if (slot >= 0)
        registeredPaths[static_cast<size_t> (slot)].state.store (freeSlot);
}
