// Memory for an input that is read to its end without its size known before,
// such as a pipe: an anonymous mapping that grows by mremap, which moves the
// pages already written to a larger range of addresses instead of copying
// them. A string that doubles by copying needs the old and the new block at
// once, up to twice the input; this needs the input and the room of one read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

class GrowingBuffer {
public:
    GrowingBuffer() = default;
    GrowingBuffer(const GrowingBuffer&) = delete;
    GrowingBuffer& operator=(const GrowingBuffer&) = delete;
    ~GrowingBuffer();

    std::string_view text() const { return {bytes, used}; }

    // Reads `file` from its current position to its end, in place of what
    // was here. Returns false on a read error, with errno telling why.
    // Throws std::bad_alloc when the input does not fit into memory.
    bool readAll(std::FILE* file);

    // Writable room for at least `more` bytes after the used ones, its pages
    // present. Throws std::bad_alloc when there is no memory for it.
    char* roomFor(std::size_t more);
    // The first `count` bytes of that room now belong to the text.
    void append(std::size_t count) { used += count; }
    // Forgets the first `count` bytes; the rest moves to the front.
    void dropFront(std::size_t count);

private:
    // Room for at least `more` bytes after the used ones.
    void reserveMore(std::size_t more);

    char* bytes = nullptr;
    std::size_t used = 0;
    std::size_t reserved = 0;
    std::size_t present = 0;  // the bytes from the front whose pages were made present
};

// Makes a pipe given as the input hold more at a time; nothing for other files.
void enlargePipe(int fd);
