// Prefetching for loops that go once through lists of many pages.
#pragma once

#include <cstdint>

namespace number_internal {

// Asks for the memory a page ahead of `at`, to be read. The processor's own
// prefetching stops at the end of each 4 KiB page, so a loop through a long
// list waits for the first lines of every page it comes to; asked for in
// time, they are there. A prefetch never faults, so the address may lie past
// the end of the list.
inline void prefetchAPageAhead(const void* at)
{
    constexpr std::uintptr_t pageSize = 4096;
    auto ahead = reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(at) + pageSize);
    __builtin_prefetch(ahead, 0);
}

}  // namespace number_internal
