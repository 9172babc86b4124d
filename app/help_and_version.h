// The calculator's own answers to --help and --version, given before Qt
// starts, so that they need no display. Every other argument is Qt's, but
// for --eval (app/eval_option.h).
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
        const char* program = argv[0];
        std::printf(
            "Usage: %s [qt-option...]\n"
            "       %s --eval [EXPRESSION...]\n"
            "Opens a desktop calculator for arithmetic expressions with adaptive precision.\n"
            "\n"
            "  --eval     print the result of each EXPRESSION on its own line, as the window\n"
            "             would show it, without any display; with none, read one expression\n"
            "             a line from standard input and answer each line at once\n"
            "  --help     show this help and exit\n"
            "  --version  show the name and version and exit\n"
            "\n"
            "Every other argument goes to Qt, for example -platform offscreen or -style NAME.\n"
            "\n"
            "Examples:\n"
            "  %s --eval '2^3^2' '1/3'    # 512, then 0.3333333333\n"
            "  printf '1/0\\n2*3\\n' | %s --eval    # Error 22, then 6\n"
            "\n"
            "Exit status: 0 when the window was closed or every result of --eval is a value;\n"
            "1 when a result of --eval is an error (\"Error\" and its code) or cannot be\n"
            "written; 255 when the window cannot start (no display, no platform plug-in).\n",
            program, program, program, program);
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
