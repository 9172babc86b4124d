#include "profiler/token_stream.h"

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace {

// Large enough that the calls cost nothing beside the conversion of what they
// bring, small enough that a pipe's producer finds room again soon; a read
// from a pipe brings no more than the pipe holds in any case.
constexpr std::size_t readSize = std::size_t{1} << 22;

// A read that brings less than this from a pipe says that its producer is
// slower than the conversion. Reading again at once would find a few of its
// writes at most, and each write to a pipe that a reader waits on wakes the
// reader, which costs the producer more than the write: `gzip -dc` of 10
// million decimals took 10 % longer into the profiler than into /dev/null.
// A pause lets the pipe fill meanwhile; only a producer of more than a
// gigabyte a second fills a pipe of a megabyte in it, and its reads are long.
// (Into the profiler, after such a pause: as long as into /dev/null.)
constexpr std::size_t shortRead = std::size_t{1} << 18;
constexpr timespec fillingPause = {.tv_sec = 0, .tv_nsec = 1'000'000};

// Whether a pipe's writer may still write; anything else that reads short is at its end.
bool writerStillThere(int fd)
{
    pollfd state = {.fd = fd, .events = POLLIN, .revents = 0};
    return poll(&state, 1, 0) >= 0 && !(state.revents & (POLLHUP | POLLERR));
}

// The white space of the "C" locale, which separates the tokens.
bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

ReadSome readerOf(int fd)
{
    return [fd, last = ssize_t{-1}](char* into, std::size_t room) mutable {
        if (last >= 0 && static_cast<std::size_t>(last) < shortRead && writerStillThere(fd))
            nanosleep(&fillingPause, nullptr);
        ssize_t got;
        do
            got = read(fd, into, room);
        while (got < 0 && errno == EINTR);
        last = got;
        return static_cast<std::ptrdiff_t>(got);
    };
}

std::size_t completeTokensLength(std::string_view pending, std::size_t fresh)
{
    for (std::size_t at = pending.size(); at > pending.size() - std::min(fresh, pending.size()); --at)
        if (isBlank(pending[at - 1]))
            return at;
    return 0;
}

namespace {

// How much of `pending`, of which the last `fresh` bytes have just come, is
// handed on: everything at the end of the input; else up to the last white
// space; else, where the bytes are forgotten once handed on and one run
// fills more than longestHeldRun, the whole pieces of it.
std::size_t handedOnLength(std::string_view pending, std::size_t fresh, bool atEnd, bool keep)
{
    if (atEnd)
        return pending.size();
    const std::size_t complete = completeTokensLength(pending, fresh);
    if (complete > 0 || keep || pending.size() < longestHeldRun)
        return complete;
    return pending.size() - pending.size() % maxTokenLength;
}

}  // namespace

bool streamTokens(const ReadSome& source, StreamedText into, const TokenListSink& take,
                  std::chrono::steady_clock::duration& waited)
{
    using Clock = std::chrono::steady_clock;
    GrowingBuffer& text = into.text;
    std::size_t pending = 0;    // where the bytes not yet handed on begin in `text`
    std::uint64_t dropped = 0;  // the bytes forgotten before `text`
    bool handedOn = false;
    for (;;) {
        char* room = text.roomFor(readSize);
        const Clock::time_point start = Clock::now();
        const std::ptrdiff_t got = source(room, readSize);
        if (handedOn)
            waited += Clock::now() - start;
        if (got < 0)
            return false;
        text.append(static_cast<std::size_t>(got));
        const std::string_view rest = text.text().substr(pending);
        const std::size_t complete = handedOnLength(rest, static_cast<std::size_t>(got), got == 0, into.keep);
        if (complete > 0) {
            const TokenList tokens = splitTokenList(rest.substr(0, complete));
            take(tokens, dropped + pending);
            handedOn = handedOn || tokens.size() > 0;
            pending += complete;
        }
        if (!into.keep) {
            text.dropFront(pending);
            dropped += pending;
            pending = 0;
        }
        if (got == 0)
            return true;
    }
}
