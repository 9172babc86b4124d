// profiler: the sample standard deviation of the numbers in a file, computed
// with Number, and the time each phase of that work takes.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "profiler/command_line.h"
#include "profiler/file_contents.h"
#include "profiler/report.h"
#include "profiler/stddev.h"
#include "profiler/token_warnings.h"
#include "profiler/tokens.h"
#include "profiler/truncation_guard.h"

namespace {

// Reads the file at `path` into `contents`. On failure the C library's report
// is on standard error and the result is false.
bool loadFile(const char* path, FileContents& contents)
{
    std::FILE* file = std::fopen(path, "r");
    if (!file) {
        std::perror("fopen");
        return false;
    }
    bool readOk = contents.load(file);
    if (!readOk)
        std::perror("fread");  // a directory opens fine but cannot be read
    std::fclose(file);
    return readOk;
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

int runProfiler(int argc, char** argv)
{
    if (std::optional<int> status = answerUnlessGivenAFile(argc, argv))
        return *status;
    // The tokens refer to the contents, which have to outlive them.
    FileContents contents;
    if (!loadFile(argv[1], contents))
        return 1;
    TokenList tokens = splitTokenList(contents.text());
    if (tokens.size() < 2) {
        std::fputs("Need >=2 numbers in the file\n", stderr);
        return 1;
    }
    writeLoaded(std::cout, tokens.size());
    if (reportedWriteFailure())
        return 1;
    StddevRun run = runStddev(tokens);
    // The conversion was the last look at the text: a change to the file up
    // to here may be in the result.
    if (!contents.unchangedSinceLoad())
        endForChangedFile();
    writeReport(std::cout, run);
    std::cout.flush();
    if (reportedWriteFailure())
        return 1;
    std::fputs(tokenWarnings(run.faults, tokens.size(), contents.text()).c_str(), stderr);
    // Ends here, without the destructors of the file and its token list: they
    // would hand back piece by piece the memory that the system takes back
    // at once when the process ends.
    std::exit(0);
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
