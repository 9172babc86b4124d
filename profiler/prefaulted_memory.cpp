#include "profiler/prefaulted_memory.h"

#include <new>

#include <sys/mman.h>

namespace {

// Below this, the heap's own pages serve as well as any (tests, small files).
constexpr std::size_t largeBlock = std::size_t{1} << 20;

}  // namespace

// A large block is a mapping of its own, its pages made present by the one
// call that maps it instead of by a fault each at the first write. Huge pages
// would be faster still while the kernel has free ones at hand, but on a
// virtual machine that hands free memory back to its host they are exactly
// the blocks given back: a run that came a few seconds after the last one
// then took a third of a second longer for a list of 480 MB than with small
// pages (bench/profiler/compare.sh on ten million integers).
void* allocatePrefaulted(std::size_t bytes)
{
    if (bytes < largeBlock)
        return ::operator new(bytes);
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return block;
}

void freePrefaulted(void* block, std::size_t bytes) noexcept
{
    if (bytes < largeBlock)
        ::operator delete(block);
    else
        munmap(block, bytes);
}
