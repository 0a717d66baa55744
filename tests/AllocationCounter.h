#pragma once

#include <cstddef>

// Counts calls to the global operator new made by the current thread while a scope is open.
// The test binary replaces operator new, so this sees every allocation of our code and JUCE's.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    std::size_t getCount() const noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;
};
