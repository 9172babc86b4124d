/*
 * Settles the command line before the caller opens anything: a returned status ends the run, and
 * an empty optional sends the caller on to open argv[1].
 */
#include "profiler/command_line.h"

#include <cstdio>
#include <string_view>

namespace {

// The answer is all the program writes, so a write that fails is its failure,
// as for the report.
int statusOfTheAnswer()
{
    // The text may still sit in stdio's buffer, so a full disk can show up only at this flush.
    if (std::fflush(stdout) == 0)
        return 0;
    std::perror("write");
    return 1;
}

}  // namespace

std::optional<int> answerUnlessGivenAFile(int argc, char** argv)
{
    // With argc 0, argv[0] is a null pointer, which %s must not be given.
    const char* program = argc > 0 ? argv[0] : "profiler";
    // Past this check argv[1] exists, which the caller relies on too.
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s data.txt\n", program);
        return 1;
    }
    const std::string_view argument = argv[1];
    if (argument == "--help") {
        // The three %s take the program name in turn, so another example line needs another
        // argument.
        std::printf(
            "Usage: %s data.txt\n"
            "Computes the sample standard deviation of the numbers in data.txt\n"
            "and reports how long each phase of that work takes.\n"
            "\n"
            "  --help     show this help and exit\n"
            "  --version  show the name and version and exit\n"
            "\n"
            "A file named --help or --version is read as ./--help or ./--version.\n"
            "\n"
            "Every token counts, number or not: \"abc\" as 0, \"1,234.5\" as 1. After\n"
            "the report, standard error tells of tokens that are not numbers, lie\n"
            "beyond binary128's range or are pieces of a run longer than 63\n"
            "characters: how many, the first and its line, what they count as.\n"
            "For a clean run, pass only the numbers, for example:\n"
            "  tail -n +2 data.txt | %s /dev/stdin   (without a header line)\n"
            "  tr -d , < data.txt | %s /dev/stdin    (without thousands separators)\n",
            program, program, program);
        return statusOfTheAnswer();
    }
    if (argument == "--version") {
        // ZORBEL_VERSION has to be a string literal, since it is joined to the name at compile
        // time.
        std::puts("profiler (Zorbel Calculator) " ZORBEL_VERSION);
        return statusOfTheAnswer();
    }
    return std::nullopt;
}
