#include "profiler/file_contents.h"

#include <algorithm>

#include <sys/mman.h>
#include <sys/stat.h>

#include "profiler/truncation_guard.h"

FileContents::~FileContents()
{
    if (!mapped)
        return;
    stopGuarding(mapped);
    munmap(const_cast<char*>(mapped), mappedSize);
}

bool FileContents::load(std::FILE* file)
{
    int fd = fileno(file);
    if (fd >= 0 && map(fd))
        return true;
    return readAll(file, readText);
}

// Maps a regular file whole, its pages made present at once. Anything that
// cannot be mapped (an empty file, or one of /proc, whose size says nothing
// about its contents) is left to reading.
bool FileContents::map(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return false;
    auto size = static_cast<std::size_t>(info.st_size);
    void* pages = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (pages == MAP_FAILED)
        return false;
    guardMappedFile(pages, size);
    mapped = static_cast<const char*>(pages);
    mappedSize = size;
    return true;
}

bool readAll(std::FILE* file, std::string& contents)
{
    contents.clear();
    struct stat info {};
    std::size_t chunk = 1 << 16;
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode))
        chunk = std::max<std::size_t>(chunk, static_cast<std::size_t>(info.st_size) + 1);
    // A regular file arrives in one read; pipes and growing files take more.
    for (;;) {
        std::size_t used = contents.size();
        contents.resize(used + chunk);
        std::size_t got = std::fread(contents.data() + used, 1, chunk, file);
        contents.resize(used + got);
        if (got < chunk)
            return !std::ferror(file);
    }
}
