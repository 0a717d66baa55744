// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// Counts the heap allocations the plug-in library makes on a thread while the thread has the trap
// armed (tests/support/AllocationCounter, told apart by the code that called the allocator). JUCE's
// hosting code in this program allocates in processBlock itself (JUCE 7's VST3 host does): that is
// the host's business, not the plug-in's.
//
// Under ASan or TSan the sanitizer's allocator does not say who called: there the trap counts
// nothing, and says so.
namespace AllocationTrap
{
// False under the sanitizers.
bool countsPluginAllocations();

// Reads OBELON_TORTURE_STOP_AT_ALLOCATION; call on the main thread before the audio threads start.
void install();

// Follows the library at `path` (already loaded); false if it is not found among the loaded objects.
bool watch (const char* path);

// The audio threads arm the trap around each processBlock of the hosted plug-in.
void arm() noexcept;
void disarm() noexcept;
std::size_t allocationsWhileArmed() noexcept;

// Where the first counted allocation of the last armed stretch came from.
const char* firstAllocatingCode();
} // namespace AllocationTrap
