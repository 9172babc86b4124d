// The input read piece by piece, its tokens converted and accumulated while
// the rest arrives: a pipe's producer and the profiler then work at once,
// and a file larger than memory goes from the disk through the conversion once.
#pragma once

#include <string_view>
#include <utility>

#include <sys/stat.h>

#include "profiler/growing_buffer.h"
#include "profiler/stddev.h"
#include "profiler/token_stream.h"
#include "profiler/value_replay.h"

// An input that can be read only once, such as a pipe: its text stays in
// memory for a second look at the values.
class KeptInput {
public:
    explicit KeptInput(ReadSome source) : source(std::move(source)) {}

    // Reads the source to its end, handing `passes` the tokens as they come.
    // Returns false on a read error, with errno telling why.
    bool read(StddevPasses& passes);

    // Splits and converts the text again.
    ValueReplay replay() const;
    Clock::duration waited() const { return waitedTime; }
    // The text is a copy, and stays as it was read.
    bool unchangedSinceRead() const { return true; }
    std::string_view text() const { return kept.text(); }

private:
    ReadSome source;
    GrowingBuffer kept;
    Clock::duration waitedTime{};
};

// A regular file too large to be held in memory, read from its beginning:
// what has been converted is forgotten, and a second look at the values
// reads the file again.
class ReadOnceFile {
public:
    // `fd`, a regular file, stays open while this lives.
    explicit ReadOnceFile(int fd);

    // Returns false on a read error, with errno telling why.
    bool read(StddevPasses& passes);

    // Reads, splits and converts the file again. A read error ends the run,
    // the result of a part of the file belonging to no file.
    ValueReplay replay() const;
    Clock::duration waited() const { return waitedTime; }

    // Whether the file is still as it was found, after the last read of it.
    bool unchangedSinceRead() const;
    // The whole file, mapped: its pages come in from the disk where they are
    // read. Nothing when it cannot be mapped.
    std::string_view text() const;

private:
    int fd;
    struct stat atStart {};
    Clock::duration waitedTime{};
};
