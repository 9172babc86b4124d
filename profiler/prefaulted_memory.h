// Memory for the profiler's token list. A list of millions of entries is
// written once from front to back right after it is reserved, so all its
// pages are wanted at once: one call that makes them present costs less than
// a fault for each page, as long as the writing is slower than the memory (a
// whole run of the profiler, bench/profiler/compare.sh: 3 % less time; a loop
// that only stores values gains nothing, its stores then wait for memory).
#pragma once

#include <cstddef>
#include <new>
#include <utility>

// At least `bytes` of writable memory, its pages already present. Throws
// std::bad_alloc when there is no memory.
void* allocatePrefaulted(std::size_t bytes);
// Gives back a block of allocatePrefaulted(bytes).
void freePrefaulted(void* block, std::size_t bytes) noexcept;

// The allocator for std::vector.
template <typename T>
struct PrefaultedAllocator {
    using value_type = T;

    PrefaultedAllocator() = default;
    template <typename U>
    PrefaultedAllocator(const PrefaultedAllocator<U>&)
    {
    }

    T* allocate(std::size_t count) { return static_cast<T*>(allocatePrefaulted(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { freePrefaulted(block, count * sizeof(T)); }

    // Room that resize() makes is left as it is, to be overwritten: filling
    // it with zeros first would be a pass over all of it for nothing.
    template <typename U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(PrefaultedAllocator, PrefaultedAllocator) { return true; }
};
