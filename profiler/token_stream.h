// The tokens of an input that arrives piece by piece, handed on as soon as
// they are complete: a token is complete once white space follows it or the
// input has ended, and a run of non-blank bytes is cut into its pieces of
// maxTokenLength characters from its beginning, whatever the reads made of it.
// A run is handed on whole, so that each list of tokens knows which runs it
// splits; only where the bytes are forgotten once handed on does a run longer
// than longestHeldRun go in stretches of whole pieces, each list counting
// its own stretch as a run.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "profiler/growing_buffer.h"
#include "profiler/tokens.h"

// Reads at most `room` bytes into `into`: the count read, 0 at the end of
// the input, below 0 on an error, with errno telling which.
using ReadSome = std::function<std::ptrdiff_t(char* into, std::size_t room)>;

// Receives the next tokens of the input, whose text begins at byte `offset` of it.
using TokenListSink = std::function<void(const TokenList& tokens, std::uint64_t offset)>;

// The read of a file descriptor, from its current position on.
ReadSome readerOf(int fd);

// The most of one run that the reading holds before it hands on its whole
// pieces, where the bytes handed on are forgotten.
inline constexpr std::size_t longestHeldRun = std::size_t{1} << 20;

// How much of the front of `pending` ends in white space: up to its last
// blank byte, looked for among its last `fresh` bytes only (those before
// them hold none).
std::size_t completeTokensLength(std::string_view pending, std::size_t fresh);

struct StreamedText {
    GrowingBuffer& text;  // where the bytes are read into
    bool keep;            // whether they stay there once handed on, or are forgotten
};

// Reads `source` to its end into `into`, and hands `take` the tokens of each
// read as soon as they are complete. `waited` grows by the time spent in the
// reads after the first tokens were handed on. Returns false on a read
// error, with errno telling why.
bool streamTokens(const ReadSome& source, StreamedText into, const TokenListSink& take,
                  std::chrono::steady_clock::duration& waited);
