#include "profiler/stddev.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include <quadmath.h>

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

// The value of `x` whichever field holds it.
__float128 valueOf(const Number& x)
{
    return x.prec == PREC::DOUBLE ? x.to_flt128() : x.flt128;
}

// Whether `difference`, the formula's Σx² − N·mean², is small enough to be
// nothing but the rounding of data without spread. For N values all equal to
// v, the sum and the sum of squares are each off by at most about N units of
// the last place, and N·mean·mean, from the sum through three more roundings,
// by about 2N more: 3N + 2 units of N·v², that is of the sum of squares, and
// a margin on top (the last term covers squares that underflow). Data with
// spread come within this bound only where Σ(x - mean)² is as small beside
// Σx² as the rounding itself, so that the formula keeps hardly a digit of it.
// A difference of exactly 0 already gives the variance 0, so a file of zeros
// or of small integers without spread is not read twice.
bool withinRoundingOfZero(const Number& difference, const Number& sumOfSquares, std::uint64_t count)
{
    const __float128 d = valueOf(difference);
    const __float128 units = 4 * (static_cast<__float128>(count) + 2);
    return d != 0 && finiteq(d) && fabsq(d) <= units * (valueOf(sumOfSquares) * 0x1p-113Q + FLT128_DENORM_MIN);
}

// Whether every token's value equals the first one's, as == compares them:
// -0 equals 0 and a NaN equals nothing, itself included. Copies are compared,
// since the comparison may promote its operands.
bool allEqualToFirst(const TokenList& tokens)
{
    Number first;
    convertTextInBuffer(*tokens.begin(), tokens.text(), first);
    for (std::string_view text : tokens) {
        Number value;
        convertTextInBuffer(text, tokens.text(), value);
        Number reference = first;
        if (!(value == reference))
            return false;
    }
    return true;
}

struct Results {
    Number mean;
    Number variance;
    Number stddev;
};

// (sum of squares - N * mean * mean) / (N - 1), then the square root. A
// double step that would round goes to binary128, as in the accumulation:
// what the subtraction leaves of two large sums needs their every digit.
// Data without spread have a variance of exactly 0, which the formula misses
// by its rounding; the values are looked at again only when the variance lies
// within that rounding of 0, so that data with spread pay nothing for it.
void computeStddev(Sums& sums, const TokenList& tokens, Results& out)
{
    const std::uint64_t count = tokens.size();
    Number n(static_cast<double>(count));
    Number n1(static_cast<double>(count - 1));
    out.mean = exact_double::quotient(sums.sum, n);
    Number p = exact_double::product(n, out.mean);
    Number q = exact_double::product(p, out.mean);
    Number d = exact_double::difference(sums.sumOfSquares, std::move(q));
    out.variance = exact_double::quotient(d, n1);
    clampNegativeToZero(out.variance);
    if (withinRoundingOfZero(d, sums.sumOfSquares, count) && allEqualToFirst(tokens))
        out.variance = Number(0.0);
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
    TokenAudit audit;
    auto token = tokens.begin();
    for (std::size_t left = tokens.size(); left > 0; left -= std::min(left, block.size())) {
        std::span<Number> values(block.data(), std::min(left, block.size()));
        const TokenList::Iterator first = token;
        num_except = 0;  // the conversions below or their faults into it
        token = parseValues(tokens, token, values);
        audit.noteBlock(first, values.size());
        const Clock::time_point converted = Clock::now();
        accumulate(values, sums);
        const Clock::time_point accumulated = Clock::now();
        times.parsing += converted - mark;
        times.accumulation += accumulated - converted;
        mark = accumulated;
    }
    Results results;
    const Clock::time_point computing = Clock::now();
    computeStddev(sums, tokens, results);
    const Clock::time_point computed = Clock::now();
    std::string result;
    const Clock::time_point formatting = Clock::now();
    result = results.stddev.toString();
    const Clock::time_point formatted = Clock::now();

    times.compute = computed - computing;
    times.formatting = formatted - formatting;
    times.total = formatted - start;
    run.result = std::move(result);
    run.faults = audit.faults(tokens);
    return run;
}

}  // namespace

StddevRun runStddev(const TokenList& tokens)
{
    return runPhases(tokens);
}
