// profiler: the sample standard deviation of the numbers in a file, computed
// with Number, and the time each phase of that work takes.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>
#include <string_view>

#include "profiler/report.h"
#include "profiler/stddev.h"
#include "profiler/tokens.h"

namespace {

// The tokens are views into the contents, which have to outlive them.
struct Input {
    std::string contents;
    TokenViews tokens;
};

// Reads every token of the file at `path`. On failure the C library's report
// is on standard error and the result is false.
bool loadTokens(char const* path, Input& input) {
    std::FILE* file = std::fopen(path, "r");
    if (!file) {
        std::perror("fopen");
        return false;
    }
    bool readOk = readAll(file, input.contents);
    if (!readOk)
        std::perror("fread");  // a directory opens fine but cannot be read
    std::fclose(file);
    if (!readOk)
        return false;
    input.tokens = splitTokenViews(input.contents);
    return true;
}

int runProfiler(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s data.txt\n", argc > 0 ? argv[0] : "profiler");
        return 1;
    }
    Input input;
    if (!loadTokens(argv[1], input))
        return 1;
    TokenViews const& tokens = input.tokens;
    if (tokens.size() < 2) {
        std::fputs("Need >=2 numbers in the file\n", stderr);
        return 1;
    }
    writeLoaded(std::cout, tokens.size());
    StddevRun run = runStddev(tokens);
    writeReport(std::cout, run);
    // The system takes back the memory of millions of tokens faster at the
    // end of the process than their destructors would give it back.
    std::cout.flush();
    std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    // A file larger than the memory left (or an endless one such as
    // /dev/zero) ends with a message rather than an abort.
    try {
        return runProfiler(argc, argv);
    } catch (std::bad_alloc const&) {
        std::fputs("profiler: out of memory\n", stderr);
        return 1;
    }
}
