// profiler: the sample standard deviation of the numbers in a file, computed
// with Number, and the time each phase of that work takes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "profiler/command_line.h"
#include "profiler/file_contents.h"
#include "profiler/growing_buffer.h"
#include "profiler/report.h"
#include "profiler/stddev.h"
#include "profiler/streamed_input.h"
#include "profiler/token_replay.h"
#include "profiler/token_stream.h"
#include "profiler/token_warnings.h"
#include "profiler/tokens.h"
#include "profiler/truncation_guard.h"

namespace {

// A file is mapped whole when it fits into memory beside its token list, an
// eighth of its size, and room for everything else; a larger one would be
// read from disk more than once, its pages pushed out by its own later ones.
bool fitsIntoMemory(off_t size)
{
    constexpr double otherNeeds = 64.0 * 1024 * 1024;
    const double memory = static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
    return static_cast<double>(size) * 1.125 + otherNeeds <= memory;
}

// A report that cannot be written is lost, and saying so is the least the
// program owes to whoever reads its exit status. The error number is still
// that of the failed write: nothing runs between it and this check.
bool reportedWriteFailure()
{
    if (std::cout)
        return false;
    std::perror("write");
    return true;
}

bool tooFewTokens(std::uint64_t count)
{
    if (count >= 2)
        return false;
    std::fputs("Need >=2 numbers in the file\n", stderr);
    return true;
}

// How the text was taken in: how to look at the values again, the time spent
// waiting for it while the phases ran, whether it is still that of the file
// after the last look at it, and the whole of it for the warnings to quote.
struct TakenIn {
    ValueReplay replay;
    Clock::duration waited{};
    std::function<bool()> unchanged;
    std::function<std::string_view()> text;
};

// The report, once the first pass has seen every token.
int report(StddevPasses& passes, const TakenIn& input)
{
    StddevRun run = passes.finish(input.replay, input.waited);
    // The conversion was the last look at the text: a change to the file up
    // to here may be in the result.
    if (!input.unchanged())
        endForChangedFile();
    writeReport(std::cout, run);
    std::cout.flush();
    if (reportedWriteFailure())
        return 1;
    // The text is asked for only where there is something to quote: a file
    // too large for memory is then mapped, and read as far as the warnings look.
    if (!(run.faults == TokenFaults{}))
        if (const std::string_view text = input.text(); !text.empty())
            std::fputs(tokenWarnings(run.faults, passes.count(), text).c_str(), stderr);
    // Ends here, without the destructors of the file and its token list: they
    // would hand back piece by piece the memory that the system takes back
    // at once when the process ends.
    std::exit(0);
}

// A regular file that fits into memory, mapped: its tokens are all known
// before the first conversion.
int reportOnMapped(std::FILE* file)
{
    // The tokens refer to the contents, which have to outlive them.
    FileContents contents;
    if (!contents.load(file)) {
        std::perror("fread");
        return 1;
    }
    TokenList tokens = splitTokenList(contents.text());
    if (tooFewTokens(tokens.size()))
        return 1;
    writeLoaded(std::cout, tokens.size());
    if (reportedWriteFailure())
        return 1;
    StddevPasses passes;
    passes.add(tokens);
    return report(passes, {replayTokens(tokens),
                           {},
                           [&contents] { return contents.unchangedSinceLoad(); },
                           [&contents] { return contents.text(); }});
}

// Anything else, converted while it is read: nothing is written before its end.
template <typename Input>
int reportOnStreamed(Input& input)
{
    StddevPasses passes;
    if (!input.read(passes)) {
        std::perror("fread");
        return 1;
    }
    if (tooFewTokens(passes.count()))
        return 1;
    writeLoaded(std::cout, passes.count());
    if (reportedWriteFailure())
        return 1;
    return report(passes, {input.replay(), input.waited(), [&input] { return input.unchangedSinceRead(); },
                           [&input] { return input.text(); }});
}

int reportOn(std::FILE* file)
{
    const int fd = fileno(file);
    struct stat info {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // An empty regular file, or one of /proc whose size says nothing about
    // its contents, is read like a pipe.
    if (regular && info.st_size > 0 && fitsIntoMemory(info.st_size))
        return reportOnMapped(file);
    if (regular && info.st_size > 0) {
        ReadOnceFile input(fd);
        return reportOnStreamed(input);
    }
    enlargePipe(fd);
    KeptInput input(readerOf(fd));
    return reportOnStreamed(input);
}

int runProfiler(int argc, char** argv)
{
    if (std::optional<int> status = answerUnlessGivenAFile(argc, argv))
        return *status;
    std::FILE* file = std::fopen(argv[1], "r");
    if (!file) {
        std::perror("fopen");
        return 1;
    }
    return reportOn(file);
}

}  // namespace

int main(int argc, char** argv)
{
    // A file larger than the memory left (or an endless one such as
    // /dev/zero) ends with a message rather than an abort.
    try {
        return runProfiler(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("profiler: out of memory\n", stderr);
        return 1;
    }
}
