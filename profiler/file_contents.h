// The bytes of the input file, in memory for the splitting and the conversion.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include <sys/stat.h>

#include "profiler/growing_buffer.h"

// A regular file is mapped: its pages are already in the system's cache, and
// copying them would take longer than everything else before the timed
// phases. Pipes, terminals and devices are read into memory of their own.
class FileContents {
public:
    FileContents() = default;
    FileContents(const FileContents&) = delete;
    FileContents& operator=(const FileContents&) = delete;
    ~FileContents();

    // Takes in the whole of `file`, freshly opened. Returns false on a read
    // error, with errno telling why.
    bool load(std::FILE* file);

    std::string_view text() const { return mapped ? std::string_view(mapped, mappedSize) : readText.text(); }

    // Whether the text is still that of the file, after the last look at it.
    // A mapping shows what another process writes to the file, and a cut
    // inside the last page turns the bytes past the new end into zeros with
    // no bus error: a file whose size or modification time differs from what
    // they were at the mapping may have changed under the text. The change
    // time is no such sign: a chmod, a new link, a rename or the removal of
    // the name moves it and leaves the bytes alone. Read input is a copy and
    // stays as it was.
    bool unchangedSinceLoad() const;

private:
    bool map(int fd);

    const char* mapped = nullptr;
    std::size_t mappedSize = 0;
    int mappedFile = -1;  // a descriptor of its own, since the caller closes the file
    struct stat atMapping {};
    GrowingBuffer readText;
};

// Whether the file open at `fd` is still as `before` found it: the same size
// and modification time.
bool sameFileSince(int fd, const struct stat& before);
