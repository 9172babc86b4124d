// The calculator's own answers to --help and --version, given before Qt
// starts, so that they need no display. Every other argument is Qt's.
#pragma once

#include <cstdio>
#include <cstring>
#include <optional>

// The exit status where the only argument is --help or --version, after the
// usage or the name and version on standard output; nothing otherwise.
inline std::optional<int> answerHelpOrVersion(int argc, char** argv)
{
    if (argc != 2)
        return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::printf(
            "Usage: %s [qt-option...]\n"
            "Opens a desktop calculator for arithmetic expressions with adaptive precision.\n"
            "\n"
            "  --help     show this help and exit\n"
            "  --version  show the name and version and exit\n"
            "\n"
            "Every other argument goes to Qt, for example -platform offscreen or -style NAME.\n",
            argv[0]);
    } else if (std::strcmp(argv[1], "--version") == 0) {
        std::puts("calculator (Zorbel Calculator) " ZORBEL_VERSION);
    } else {
        return std::nullopt;
    }
    if (std::fflush(stdout) == 0)
        return 0;
    std::perror("write");
    return 1;
}
