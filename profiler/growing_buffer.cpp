#include "profiler/growing_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

// The reads ask for twice as much each time, straight into the buffer, up to
// the largest: few enough calls that their cost vanishes, while the pages of
// one read stay well within the memory the input may take beyond its own
// size. A short input gets no more pages made present than it needs.
constexpr std::size_t firstRead = std::size_t{1} << 16;
constexpr std::size_t largestRead = std::size_t{1} << 22;

// The most that a user without privileges may make a pipe hold
// (/proc/sys/fs/pipe-max-size). The writer then fills a sixteenth as many
// times as into the 64 KiB of a new pipe and waits less often for the
// profiler to make room (10 million integers through `cat`: 10 % less time).
constexpr int pipeSize = 1 << 20;

}  // namespace

void enlargePipe(int fd)
{
    struct stat info {};
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode))
        fcntl(fd, F_SETPIPE_SZ, pipeSize);
}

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

// The pages of the room made present in one call: a fault for each page in
// the middle of the copy into it costs more (10 million integers through a
// pipe: 21 % less time). Huge pages would cost less still in a run right
// after another, but the first use of such pages the virtual machine has
// handed back to its host takes ten times as long as small pages (64 MiB:
// 154 ms against 17 ms).
char* GrowingBuffer::roomFor(std::size_t more)
{
    reserveMore(more);
    if (used + more > present) {
        madvise(bytes + present, used + more - present, MADV_POPULATE_WRITE);
        present = used + more;
    }
    return bytes + used;
}

void GrowingBuffer::dropFront(std::size_t count)
{
    std::memmove(bytes, bytes + count, used - count);
    used -= count;
}

bool GrowingBuffer::readAll(std::FILE* file)
{
    used = 0;
    enlargePipe(fileno(file));
    for (std::size_t readSize = firstRead;; readSize = std::min(2 * readSize, largestRead)) {
        // A request this large goes from the C library straight to the system's read.
        const std::size_t got = std::fread(roomFor(readSize), 1, readSize, file);
        used += got;
        if (got < readSize)
            return !std::ferror(file);
    }
}
