// Prints the result that the profiler has to print for a file, as the
// reference works it out, for the exact check of the reference itself.
// Usage: reference_stddev FILE
#include <cstdio>
#include <string>
#include <vector>

#include "reference/profiler_reference.h"
#include "tests/support/scratch_dir.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s FILE\n", argv[0]);
        return 1;
    }
    const std::string bytes = contentsOf(argv[1]);
    const std::vector<std::string> tokens = profiler_reference::scanTokens(bytes);
    if (tokens.size() < 2) {
        std::fprintf(stderr, "%s: fewer than two tokens\n", argv[0]);
        return 1;
    }
    std::printf("Sample stddev: %s\n",
                profiler_reference::stddevText(tokens, profiler_reference::onlyIntegerBytes(bytes)).c_str());
    return 0;
}
