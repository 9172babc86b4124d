// The timed part of the profiler: text conversion, accumulation, the
// one-pass sample standard deviation and its formatting, all with Number.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "number/number.h"
#include "profiler/token_audit.h"
#include "profiler/tokens.h"

using Clock = std::chrono::steady_clock;

// The values are converted and accumulated this many at a time, through one
// buffer, so that the memory does not grow with the file.
inline constexpr std::size_t valuesPerBlock = 16384;

// The time of each phase, and from the first conversion to the end of the
// formatting. The conversion and the accumulation run block by block, and
// each of the two is the sum of its blocks' times.
struct PhaseTimes {
    Clock::duration parsing{};
    Clock::duration accumulation{};
    Clock::duration compute{};
    Clock::duration formatting{};
    Clock::duration total{};
};

struct StddevRun {
    PhaseTimes times;
    std::string result;  // the standard deviation as toString() prints it
    TokenFaults faults;  // found after the timed phases
};

// Runs every phase over `tokens` (at least two of them) and keeps the clock
// readings around each. Texts that are not numbers count with the value the
// Number text constructor gives them.
StddevRun runStddev(const TokenList& tokens);
