// The timed part of the profiler: text conversion, accumulation, the
// one-pass sample standard deviation and its formatting, all with Number.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "number/number.h"
#include "profiler/prefaulted_memory.h"
#include "profiler/tokens.h"

using Clock = std::chrono::steady_clock;

// The values are converted and accumulated this many at a time, through one
// buffer, so that the memory does not grow with the file.
inline constexpr std::size_t valuesPerBlock = 16384;

// Filled once, front to back, with millions of values right after it is reserved.
using Values = std::vector<Number, PrefaultedAllocator<Number>>;

struct StddevRun {
    // T0 to T7: before and after each of the four phases, in that order.
    std::array<Clock::time_point, 8> marks;
    std::string result;  // the standard deviation as toString() prints it
    // The value list, still held after the phases: a program about to end
    // leaves it to the system, which takes back its pages at the end of the
    // process faster than a list that gives them back on its own.
    Values values;
};

// Runs every phase over `tokens` (at least two of them) and keeps the clock
// readings around each. Texts that are not numbers count with the value the
// Number text constructor gives them.
StddevRun runStddev(const TokenList& tokens);
StddevRun runStddev(const std::vector<std::string>& tokens);
