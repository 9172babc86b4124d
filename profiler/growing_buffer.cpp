#include "profiler/growing_buffer.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>

namespace {

// Each read asks for this much, straight into the buffer: few enough calls
// that their cost vanishes, while the pages of one read stay well within the
// memory the input may take beyond its own size.
constexpr std::size_t readSize = std::size_t{1} << 22;

}  // namespace

GrowingBuffer::~GrowingBuffer()
{
    if (bytes)
        munmap(bytes, reserved);
}

// The reserved range doubles, so the number of moves grows with the
// logarithm of the input. Only the pages written to take memory: the room
// beyond them is address space and nothing more.
void GrowingBuffer::reserveMore(std::size_t more)
{
    if (reserved - used >= more)
        return;
    const std::size_t wanted = std::max(2 * reserved, used + more);
    void* grown = bytes ? mremap(bytes, reserved, wanted, MREMAP_MAYMOVE)
                        : mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (grown == MAP_FAILED)
        throw std::bad_alloc();
    bytes = static_cast<char*>(grown);
    reserved = wanted;
}

bool GrowingBuffer::readAll(std::FILE* file)
{
    used = 0;
    for (;;) {
        reserveMore(readSize);
        // A request this large goes from the C library straight to the system's read.
        const std::size_t got = std::fread(bytes + used, 1, readSize, file);
        used += got;
        if (got < readSize)
            return !std::ferror(file);
    }
}
