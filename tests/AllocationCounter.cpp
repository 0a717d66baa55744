/*
 * Replaces the global new and delete operators so a test can count the allocations its thread
 * makes while a ScopedAllocationCounter is alive. Constructing a counter zeroes this thread's
 * count and turns counting on. Destroying it turns counting off but leaves the count readable.
 * Each replaced new goes through the two helpers below.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool isCounting = false;
thread_local std::size_t allocationCount = 0;

void* allocate (std::size_t size)
{
    if (isCounting)
        ++allocationCount;

    // A zero-byte request still takes one byte, so new returns a distinct non-null block.
    if (void* block = std::malloc (size == 0 ? 1 : size))
        return block;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (isCounting)
        ++allocationCount;

    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a size that is a multiple of the alignment: 20 bytes at alignment 16
    // becomes (20 + 15) / 16 * 16 = 32.
    const auto rounded = (size + align - 1) / align * align;
    if (void* block = std::aligned_alloc (align, rounded == 0 ? align : rounded))
        return block;

    throw std::bad_alloc();
}
} // namespace

ScopedAllocationCounter::ScopedAllocationCounter()
{
    allocationCount = 0;
    isCounting = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    isCounting = false;
}

std::size_t ScopedAllocationCounter::getCount() const noexcept
{
    return allocationCount;
}

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow form is counted too; only the failure is turned into nullptr.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
}
void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}

void operator delete (void* block) noexcept
{
    // Blocks from both malloc and aligned_alloc are released with free.
    std::free (block);
}
void operator delete[] (void* block) noexcept
{
    std::free (block);
}
void operator delete (void* block, std::size_t) noexcept
{
    std::free (block);
}
void operator delete[] (void* block, std::size_t) noexcept
{
    std::free (block);
}
void operator delete (void* block, std::align_val_t) noexcept
{
    std::free (block);
}
void operator delete[] (void* block, std::align_val_t) noexcept
{
    std::free (block);
}
void operator delete (void* block, std::size_t, std::align_val_t) noexcept
{
    std::free (block);
}
void operator delete[] (void* block, std::size_t, std::align_val_t) noexcept
{
    std::free (block);
}
