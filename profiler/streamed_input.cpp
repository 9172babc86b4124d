#include "profiler/streamed_input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "profiler/file_contents.h"
#include "profiler/token_replay.h"
#include "profiler/truncation_guard.h"

namespace {

TokenListSink addingTo(StddevPasses& passes)
{
    return [&passes](const TokenList& tokens, std::uint64_t offset) { passes.add(tokens, offset); };
}

// The reads of a file larger than memory. Its pages, read once, would push
// those of every other file out of the cache, and the system would have to
// find them to take them back: those already read go back at once, a
// stretch at a time (2.6 billion integers, 27.5 GB: 2.3 s of system time
// instead of 7.7 s, and 5 s less in all).
ReadSome readingOnce(int fd)
{
    constexpr off_t stretch = off_t{1} << 26;
    return [fd, read = readerOf(fd), at = off_t{0}, given = off_t{0}](char* into, std::size_t room) mutable {
        const std::ptrdiff_t got = read(into, room);
        at += got > 0 ? got : 0;
        if (at - given >= stretch) {
            posix_fadvise(fd, given, at - given, POSIX_FADV_DONTNEED);
            given = at;
        }
        return got;
    };
}

}  // namespace

bool KeptInput::read(StddevPasses& passes)
{
    return streamTokens(source, {kept, true}, addingTo(passes), waitedTime);
}

// The text is whole in memory, so one list of all its tokens serves: an
// eighth of a byte for each byte of text, within what the input may take.
ValueReplay KeptInput::replay() const
{
    return [this](const ValueBlockSink& take) { replayTokens(splitTokenList(kept.text()))(take); };
}

ReadOnceFile::ReadOnceFile(int fd) : fd(fd)
{
    fstat(fd, &atStart);
    // The kernel reads further ahead of a file read from front to back.
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

bool ReadOnceFile::read(StddevPasses& passes)
{
    GrowingBuffer window;
    return streamTokens(readingOnce(fd), {window, false}, addingTo(passes), waitedTime);
}

ValueReplay ReadOnceFile::replay() const
{
    return [this](const ValueBlockSink& take) {
        ValueBlocks blocks(take);
        GrowingBuffer window;
        Clock::duration notTimed{};
        const TokenListSink converting = [&blocks](const TokenList& tokens, std::uint64_t) { blocks.add(tokens); };
        if (lseek(fd, 0, SEEK_SET) != 0 || !streamTokens(readingOnce(fd), {window, false}, converting, notTimed))
            endForChangedFile();
        blocks.finish();
    };
}

bool ReadOnceFile::unchangedSinceRead() const
{
    return sameFileSince(fd, atStart);
}

std::string_view ReadOnceFile::text() const
{
    const auto size = static_cast<std::size_t>(atStart.st_size);
    void* pages = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (pages == MAP_FAILED)
        return {};
    guardMappedFile(pages, size);
    return {static_cast<const char*>(pages), size};
}
