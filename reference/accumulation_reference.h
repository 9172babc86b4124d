// The loop of operators that addValuesAndSquares stands in for, and the
// comparison of everything the two leave behind: every value and both sums
// (all fields, the stale one as well, and the mode), the register and the
// exception flags.
#pragma once

#include <cfenv>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "checks.h"
#include "number/add_values_and_squares.h"
#include "number/number.h"

namespace accumulation {

inline void operatorLoop(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    for (Number& x : values)
        addValueAndSquare(x, sum, sumOfSquares);
}

using Routine = void (*)(std::span<Number> values, Number& sum, Number& sumOfSquares);

struct Start {
    std::vector<Number> values;
    Number sum;
    Number sumOfSquares;
    bool dirty;  // raised flags and a junk register bit beforehand
};

struct Outcome {
    std::vector<Number> values;
    Number sum;
    Number sumOfSquares;
    int reg;
    int flags;
};

inline Outcome run(Routine routine, const Start& start)
{
    Outcome out{start.values, start.sum, start.sumOfSquares, 0, 0};
    if (start.dirty) {
        checks::dirtyTheState();
    } else {
        std::feclearexcept(FE_ALL_EXCEPT);
        num_except = 0;
    }
    routine(out.values, out.sum, out.sumOfSquares);
    out.reg = num_except;
    out.flags = std::fetestexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    return out;
}

inline bool sameFields(const Number& a, const Number& b)
{
    return a.prec == b.prec && std::memcmp(&a.dbl, &b.dbl, sizeof a.dbl) == 0 &&
           std::memcmp(&a.flt128, &b.flt128, sizeof a.flt128) == 0;
}

// Empty when the two outcomes agree, else what differs first.
inline std::string firstDifference(const Outcome& expected, const Outcome& actual)
{
    if (!sameFields(expected.sum, actual.sum))
        return "the sum differs";
    if (!sameFields(expected.sumOfSquares, actual.sumOfSquares))
        return "the sum of squares differs";
    for (std::size_t i = 0; i < expected.values.size(); ++i) {
        if (!sameFields(expected.values[i], actual.values[i]))
            return "value " + std::to_string(i) + " differs";
    }
    if (expected.reg != actual.reg)
        return "the register is " + std::to_string(actual.reg) + ", not " + std::to_string(expected.reg);
    if (expected.flags != actual.flags)
        return "the flags are " + std::to_string(actual.flags) + ", not " + std::to_string(expected.flags);
    return "";
}

// Both ways from the same start; empty when they agree.
inline std::string mismatch(const Start& start)
{
    return firstDifference(run(operatorLoop, start), run(addValuesAndSquares, start));
}

}  // namespace accumulation
