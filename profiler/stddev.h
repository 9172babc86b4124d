// The timed part of the profiler: text conversion, accumulation, the
// one-pass sample standard deviation and its formatting, all with Number.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "number/number.h"
#include "profiler/token_audit.h"
#include "profiler/tokens.h"
#include "profiler/value_blocks.h"
#include "profiler/value_replay.h"

// The time of each phase, and from the first conversion to the end of the
// formatting, less any time spent waiting for input or looking into blocks
// that hold faults. The conversion and the
// accumulation run block by block, and each of the two is the sum of its
// blocks' times.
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
    TokenFaults faults;  // their looking-into left out of the timed phases
};

// Every phase, for tokens that come in one list or in many: each list is
// converted and accumulated as it comes, and the rest runs at the end. Texts
// that are not numbers count with the value the Number text constructor
// gives them.
class StddevPasses {
public:
    StddevPasses();
    StddevPasses(const StddevPasses&) = delete;
    StddevPasses& operator=(const StddevPasses&) = delete;

    // The next tokens of the input, whose text begins at byte `offset` of it.
    void add(const TokenList& tokens, std::uint64_t offset = 0)
    {
        integerValues = integerValues && tokens.onlyIntegerText();
        blocks.add(tokens, offset);
    }
    std::uint64_t count() const { return blocks.count(); }

    // Computes and formats the result, with the clock readings around each
    // phase; needs at least two tokens. `replay` gives the values of every
    // token again, should the result need a second look at them. `waited`
    // is the time spent waiting for input since the first conversion began,
    // which the total leaves out.
    StddevRun finish(const ValueReplay& replay, Clock::duration waited = {});

private:
    Number sum;
    Number sumOfSquares;
    Clock::duration accumulating{};
    bool integerValues = true;  // whether every token so far converts to an integer
    ValueBlocks blocks;
};

// Runs every phase over `tokens` (at least two of them).
StddevRun runStddev(const TokenList& tokens);
