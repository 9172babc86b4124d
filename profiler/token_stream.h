// The tokens of an input that arrives piece by piece, handed on as soon as
// they are complete: a token is complete once white space follows it or the
// input has ended, and a run of non-blank bytes is cut into its pieces of
// maxTokenLength characters from its beginning, whatever the reads made of it.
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

// How much of the front of `pending` holds tokens complete whatever comes
// after it, `pending` beginning where a run of non-blank bytes or one of its
// pieces begins.
std::size_t completeTokensLength(std::string_view pending);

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
