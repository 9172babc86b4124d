#include "profiler/file_contents.h"

#include <sys/mman.h>
#include <unistd.h>

#include "profiler/truncation_guard.h"

FileContents::~FileContents()
{
    if (!mapped)
        return;
    stopGuarding(mapped);
    munmap(const_cast<char*>(mapped), mappedSize);
    close(mappedFile);
}

bool FileContents::load(std::FILE* file)
{
    int fd = fileno(file);
    if (fd >= 0 && map(fd))
        return true;
    return readText.readAll(file);
}

// Maps a regular file whole, its pages made present at once. Anything that
// cannot be mapped (an empty file, or one of /proc, whose size says nothing
// about its contents) is left to reading.
bool FileContents::map(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return false;
    const int ownFd = dup(fd);
    if (ownFd < 0)
        return false;
    auto size = static_cast<std::size_t>(info.st_size);
    void* pages = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (pages == MAP_FAILED) {
        close(ownFd);
        return false;
    }
    guardMappedFile(pages, size);
    mapped = static_cast<const char*>(pages);
    mappedSize = size;
    mappedFile = ownFd;
    atMapping = info;
    return true;
}

bool FileContents::unchangedSinceLoad() const
{
    return !mapped || sameFileSince(mappedFile, atMapping);
}

bool sameFileSince(int fd, const struct stat& before)
{
    struct stat now {};
    return fstat(fd, &now) == 0 && now.st_size == before.st_size && now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}
