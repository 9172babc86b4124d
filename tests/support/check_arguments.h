// The command-line numbers of the long equivalence checks, which are run by
// hand: a mistyped argument must end the check with a message, not let it
// pass after checking nothing.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// argv[index] as a whole number, or `fallback` where it is not given. Anything
// else, or a zero where `positive` is asked for, ends the program with status 2.
inline unsigned long long wholeArgument(int argc, char** argv, int index, unsigned long long fallback,
                                        bool positive = false)
{
    if (argc <= index)
        return fallback;
    const char* text = argv[index];
    const char* end = text + std::strlen(text);
    unsigned long long value = 0;
    auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || stop == text || (positive && value == 0)) {
        std::fprintf(stderr, "%s: \"%s\" is not %s\n", argv[0], text,
                     positive ? "a positive whole number" : "a whole number");
        std::exit(2);
    }
    return value;
}
