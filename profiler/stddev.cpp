#include "profiler/stddev.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "number/add_values_and_squares.h"
#include "number/exact_double.h"
#include "number/number.h"
#include "number/text_in_buffer.h"

namespace {

struct Sums {
    Number sum;
    Number sumOfSquares;
};

// Converts as many tokens from `token` on as `values` has room for, each with
// the whole file readable around it; returns where the next block's tokens begin.
TokenList::Iterator parseValues(const TokenList& tokens, TokenList::Iterator token, std::span<Number> values)
{
    for (Number& value : values) {
        convertTextInBuffer(*token, tokens.text(), value);
        ++token;
    }
    return token;
}

void accumulate(std::span<Number> values, Sums& sums)
{
    addValuesAndSquares(values, sums.sum, sums.sumOfSquares);
}

// The one-pass formula subtracts two nearly equal sums, so data without spread
// can come out a few units of the last place below zero; that is rounding
// noise, and its square root would print as not-a-number. A negative infinity
// is no rounding noise and stays as it is.
void clampNegativeToZero(Number& variance)
{
    Number zero(0.0);
    Number minusInfinity(-std::numeric_limits<double>::infinity());
    if (variance < zero && minusInfinity < variance)
        variance = zero;
}

struct Results {
    Number mean;
    Number variance;
    Number stddev;
};

// (sum of squares - N * mean * mean) / (N - 1), then the square root. A
// double step that would round goes to binary128, as in the accumulation:
// what the subtraction leaves of two large sums needs their every digit.
void computeStddev(Sums& sums, std::uint64_t count, Results& out)
{
    Number n(static_cast<double>(count));
    Number n1(static_cast<double>(count - 1));
    out.mean = exact_double::quotient(sums.sum, n);
    Number p = exact_double::product(n, out.mean);
    Number q = exact_double::product(p, out.mean);
    Number d = exact_double::difference(sums.sumOfSquares, std::move(q));
    out.variance = exact_double::quotient(d, n1);
    clampNegativeToZero(out.variance);
    out.stddev = out.variance.pow(Number(0.5));
}

StddevRun runPhases(const TokenList& tokens)
{
    StddevRun run;
    PhaseTimes& times = run.times;
    std::vector<Number> block(std::min(valuesPerBlock, tokens.size()));
    Sums sums{Number(0.0), Number(0.0)};

    const Clock::time_point start = Clock::now();
    Clock::time_point mark = start;
    auto token = tokens.begin();
    for (std::size_t left = tokens.size(); left > 0; left -= std::min(left, block.size())) {
        std::span<Number> values(block.data(), std::min(left, block.size()));
        token = parseValues(tokens, token, values);
        const Clock::time_point converted = Clock::now();
        accumulate(values, sums);
        const Clock::time_point accumulated = Clock::now();
        times.parsing += converted - mark;
        times.accumulation += accumulated - converted;
        mark = accumulated;
    }
    Results results;
    const Clock::time_point computing = Clock::now();
    computeStddev(sums, tokens.size(), results);
    const Clock::time_point computed = Clock::now();
    std::string result;
    const Clock::time_point formatting = Clock::now();
    result = results.stddev.toString();
    const Clock::time_point formatted = Clock::now();

    times.compute = computed - computing;
    times.formatting = formatted - formatting;
    times.total = formatted - start;
    run.result = std::move(result);
    return run;
}

}  // namespace

StddevRun runStddev(const TokenList& tokens)
{
    return runPhases(tokens);
}
