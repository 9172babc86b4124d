// The bytes of the input file, in memory for the splitting and the conversion.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// A regular file is mapped: its pages are already in the system's cache, and
// copying them would take longer than everything else before the timed
// phases. Pipes, terminals and devices are read into a string.
class FileContents {
public:
    FileContents() = default;
    FileContents(const FileContents&) = delete;
    FileContents& operator=(const FileContents&) = delete;
    ~FileContents();

    // Takes in the whole of `file`, freshly opened. Returns false on a read
    // error, with errno telling why.
    bool load(std::FILE* file);

    std::string_view text() const { return mapped ? std::string_view(mapped, mappedSize) : readText; }

private:
    bool map(int fd);

    const char* mapped = nullptr;
    std::size_t mappedSize = 0;
    std::string readText;
};

// Reads `file` from its current position to the end into `contents`.
// Returns false on a read error, with errno telling why.
bool readAll(std::FILE* file, std::string& contents);
