#include "profiler/stddev.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <utility>

#include <quadmath.h>

#include "number/add_values_and_squares.h"
#include "number/exact_double.h"
#include "number/number.h"

namespace {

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
// since the comparison may promote its operands. The comparisons end at the
// first value that differs, as the conversions cannot.
bool allEqualToFirst(const ValueReplay& replay)
{
    std::optional<Number> first;
    bool equal = true;
    replay([&](std::span<const Number> values) {
        for (const Number& replayed : values) {
            if (!equal)
                return;
            if (!first)
                first = replayed;
            Number value = replayed;
            Number reference = *first;
            equal = value == reference;
        }
    });
    return equal;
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
void computeStddev(Number& sum, Number& sumOfSquares, std::uint64_t count, const ValueReplay& replay, Results& out)
{
    Number n(static_cast<double>(count));
    Number n1(static_cast<double>(count - 1));
    out.mean = exact_double::quotient(sum, n);
    Number p = exact_double::product(n, out.mean);
    Number q = exact_double::product(p, out.mean);
    Number d = exact_double::difference(sumOfSquares, std::move(q));
    out.variance = exact_double::quotient(d, n1);
    clampNegativeToZero(out.variance);
    if (withinRoundingOfZero(d, sumOfSquares, count) && allEqualToFirst(replay))
        out.variance = Number(0.0);
    out.stddev = out.variance.pow(Number(0.5));
}

}  // namespace

StddevPasses::StddevPasses()
    : sum(0.0), sumOfSquares(0.0), blocks([this](std::span<Number> values) {
          const Clock::time_point start = Clock::now();
          addValuesAndSquares(values, sum, sumOfSquares);
          accumulating += Clock::now() - start;
      })
{
}

StddevRun StddevPasses::finish(const ValueReplay& replay, Clock::duration waited)
{
    blocks.finish();
    StddevRun run;
    PhaseTimes& times = run.times;
    Results results;
    const Clock::time_point computing = Clock::now();
    computeStddev(sum, sumOfSquares, count(), replay, results);
    const Clock::time_point computed = Clock::now();
    std::string result;
    const Clock::time_point formatting = Clock::now();
    result = results.stddev.toString();
    const Clock::time_point formatted = Clock::now();

    times.parsing = blocks.conversionTime();
    times.accumulation = accumulating;
    times.compute = computed - computing;
    times.formatting = formatted - formatting;
    times.total = formatted - blocks.firstConversion() - waited;
    run.result = std::move(result);
    return run;
}

StddevRun runStddev(const TokenList& tokens)
{
    StddevPasses passes;
    passes.add(tokens);
    return passes.finish(replayOf(tokens));
}

ValueReplay replayOf(const TokenList& tokens)
{
    return [&tokens](const ValueBlockSink& take) {
        ValueBlocks blocks(take);
        blocks.add(tokens);
        blocks.finish();
    };
}
