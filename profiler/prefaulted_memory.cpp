#include "profiler/prefaulted_memory.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t hugePageSize = std::size_t{2} << 20;

std::size_t roundUp(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

// The number of huge pages the kernel's free lists hold as whole blocks, from
// the free block count of each order ("Node 0, zone Normal 545 373 16 ...").
std::size_t freeHugePages() {
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0)
        return 0;
    int hugePageOrder = std::countr_zero(hugePageSize / static_cast<std::size_t>(pageSize));
    std::ifstream buddyInfo("/proc/buddyinfo");
    std::size_t pages = 0;
    for (std::string line; std::getline(buddyInfo, line);) {
        std::istringstream fields(line.substr(std::min(line.find("zone"), line.size())));
        std::string word, zone;
        fields >> word >> zone;
        std::size_t blocks = 0;
        for (int order = 0; fields >> blocks; ++order)
            if (order >= hugePageOrder)
                pages += blocks << (order - hugePageOrder);
    }
    return pages;
}

// Huge pages come into use in half the time that 4 KiB pages take even when
// these are made present in one call, but only while the kernel has them
// free: otherwise it first moves other pages aside to make room, which takes
// longer than small pages would have.
bool hugePagesAreFree(std::size_t length) { return freeHugePages() >= length / hugePageSize; }

// A mapping of `length` bytes, a multiple of the huge page size, that starts
// on a huge page boundary: only whole, aligned huge pages can back it.
char* mapHugePageAligned(std::size_t length) {
    void* mapped = mmap(nullptr, length + hugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto start = reinterpret_cast<std::uintptr_t>(mapped);
    std::uintptr_t aligned = roundUp(start, hugePageSize);
    std::size_t head = aligned - start;
    if (head != 0)
        munmap(mapped, head);
    if (head != hugePageSize)
        munmap(reinterpret_cast<void*>(aligned + length), hugePageSize - head);
    return reinterpret_cast<char*>(aligned);
}

}  // namespace

void* allocatePrefaulted(std::size_t bytes) {
    // Short lists (tests, small files) fit the heap's pages as well as any.
    if (bytes < hugePageSize)
        return ::operator new(bytes);
    std::size_t length = roundUp(bytes, hugePageSize);
    char* block = mapHugePageAligned(length);
    if (hugePagesAreFree(length))
        madvise(block, length, MADV_HUGEPAGE);
    // One call makes every page present without a fault per page. Kernels
    // before 5.14 refuse it; their pages come at the first touch as usual.
    madvise(block, length, MADV_POPULATE_WRITE);
    return block;
}

void freePrefaulted(void* block, std::size_t bytes) noexcept {
    if (bytes < hugePageSize)
        ::operator delete(block);
    else
        munmap(block, roundUp(bytes, hugePageSize));
}
