// What the tokens hold besides number texts: tokens that are not wholly one
// number, values beyond binary128's range and runs too long for one token.
// They count as the text constructor makes them; the profiler only says so.
//
// Every fault the text constructor can see sets a bit of num_except, so the
// block loop reads the register after each block and keeps the blocks that
// raised one; only those are looked at token by token, after the timed
// phases. Each kind is kept as a count and the byte offset of its first
// token, so that its line is counted once, at the end, from the text alone.
#pragma once

#include <cstddef>
#include <vector>

#include "number/number.h"
#include "profiler/tally.h"
#include "profiler/tokens.h"

// Each a tally of tokens, but the split runs.
struct TokenFaults {
    Tally notNumbers;  // characters after the number, none at all, or a NUL byte inside
    Tally outOfRange;  // counted as an infinity or a zero
    SplitRuns splits;
    bool operator==(const TokenFaults&) const = default;
};

// The bits the text constructor sets for a text that is not wholly a number
// or lies beyond binary128's range.
inline constexpr int textFaultBits = EXC_SYNTAX | EXC_INPUT_INF | EXC_NEG_INF;

// Adds to `into` the faults `more` of a piece of the input whose text begins
// at byte `offset` of it.
void addFaults(TokenFaults& into, const TokenFaults& more, std::size_t offset);

class TokenAudit {
public:
    // After the conversion of the `count` tokens from `first` on, with the
    // register cleared before it: keeps the block when the register tells of
    // a fault. A load and a test per block where there is none; the keeping
    // is a call of its own, since the vector's code inline would take
    // registers from the conversion loop around it.
    void noteBlock(const TokenList::Iterator& first, std::size_t count)
    {
        if (num_except & textFaultBits) [[unlikely]]
            keepBlock(first, count);
    }

    // The faults of `tokens`: each token of the kept blocks converted again on
    // its own. A NUL byte cuts a token short without a bit in the register,
    // so a text that holds one has all its tokens looked at.
    TokenFaults faults(const TokenList& tokens) const;

private:
    [[gnu::cold, gnu::noinline]] void keepBlock(const TokenList::Iterator& first, std::size_t count);

    struct Block {
        TokenList::Iterator first;
        std::size_t count;
    };
    std::vector<Block> blocks;
};
