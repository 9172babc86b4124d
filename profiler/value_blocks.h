// The conversion of tokens into values a block at a time, the same blocks
// whether the tokens come from one list of the whole input or from many
// lists of the pieces of it that have arrived.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "number/number.h"
#include "profiler/token_audit.h"
#include "profiler/tokens.h"

using Clock = std::chrono::steady_clock;

// The values are converted and accumulated this many at a time, through one
// buffer, so that the memory does not grow with the input.
inline constexpr std::size_t valuesPerBlock = 16384;

class ValueBlocks {
public:
    // Receives each full block of values, and the last one, however short.
    using Sink = std::function<void(std::span<Number>)>;

    // Whether the tokens are looked at for texts that are not plain numbers:
    // the first pass's are, those of a second reading are the same tokens.
    enum class Audit {
        faults,
        none
    };

    explicit ValueBlocks(Sink sink, Audit audit = Audit::none);

    // Converts every token of `tokens`, the next ones of the input, whose
    // text begins at byte `offset` of it, and hands on each block it fills.
    // Audited, the register is cleared before each stretch of conversions
    // and read after it, and the stretches it tells of a fault in are looked
    // into token by token before the list goes.
    void add(const TokenList& tokens, std::uint64_t offset = 0);
    // Hands on the values of a block not yet full.
    void finish();

    std::uint64_t count() const { return converted; }
    // The time of the conversions so far, and when the first one began.
    Clock::duration conversionTime() const { return converting; }
    Clock::time_point firstConversion() const { return started; }
    // What the audit found, its byte offsets those of the input, and the
    // time it took beside the conversions.
    const TokenFaults& faults() const { return found; }
    Clock::duration auditTime() const { return auditing; }

private:
    Sink sink;
    std::vector<Number> values;
    std::size_t filled = 0;
    std::uint64_t converted = 0;
    Clock::duration converting{};
    Clock::time_point started{};
    bool audited;
    TokenFaults found;
    Clock::duration auditing{};
};
