#include "profiler/stddev.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "number/add_values_and_squares.h"
#include "number/exact_double.h"
#include "number/number.h"
#include "profiler/one_pass_bound.h"
#include "profiler/second_pass.h"
#include "profiler/token_replay.h"

namespace {

struct Sums {
    Number sum;
    Number sumOfSquares;
};

struct Results {
    Number mean;
    Number variance;
    Number stddev;
};

// (sum of squares - N * mean * mean) / (N - 1), then the square root. A
// double step that would round goes to binary128, as in the accumulation:
// what the subtraction leaves of two large sums needs their every digit.
// Where the bound on the formula's rounding leaves fewer than 25 digits of
// the variance, or none at all (a difference of 0 or below after inexact
// steps, or one that is infinite), the values are read again and the
// variance computed from their deviations from the mean instead.
void computeStddev(Sums& sums, std::uint64_t count, bool integerValues, const ValueReplay& replay, Results& out)
{
    const Sums accumulated = sums;  // the formula's steps may promote the sums in place
    Number n(static_cast<double>(count));
    Number n1(static_cast<double>(count - 1));
    out.mean = exact_double::quotient(sums.sum, n);
    Number p = exact_double::product(n, out.mean);
    Number q = exact_double::product(p, out.mean);
    Number d = exact_double::difference(sums.sumOfSquares, Number(q));
    out.variance = exact_double::quotient(d, n1);
    const OnePassTerms terms{count, integerValues, accumulated.sum, accumulated.sumOfSquares, out.mean, p, q, d};
    const OnePassVerdict verdict = judgeOnePass(terms);
    if (!verdict.keepsItsDigits) {
        if (std::optional<Number> stddev = secondPassStddev(replay, {terms, verdict.leastDifference})) {
            out.stddev = *stddev;
            return;
        }
    }
    out.stddev = out.variance.pow(Number(0.5));
}

}  // namespace

StddevPasses::StddevPasses()
    : sum(0.0),
      sumOfSquares(0.0),
      blocks(
          [this](std::span<Number> values) {
              const Clock::time_point start = Clock::now();
              addValuesAndSquares(values, sum, sumOfSquares);
              accumulating += Clock::now() - start;
          },
          ValueBlocks::Audit::faults)
{
}

StddevRun StddevPasses::finish(const ValueReplay& replay, Clock::duration waited)
{
    blocks.finish();
    StddevRun run;
    PhaseTimes& times = run.times;
    Results results;
    const Clock::time_point computing = Clock::now();
    Sums sums{sum, sumOfSquares};
    computeStddev(sums, count(), integerValues, replay, results);
    const Clock::time_point computed = Clock::now();
    std::string result;
    const Clock::time_point formatting = Clock::now();
    result = results.stddev.toString();
    const Clock::time_point formatted = Clock::now();

    times.parsing = blocks.conversionTime();
    times.accumulation = accumulating;
    times.compute = computed - computing;
    times.formatting = formatted - formatting;
    times.total = formatted - blocks.firstConversion() - waited - blocks.auditTime();
    run.result = std::move(result);
    run.faults = blocks.faults();
    return run;
}

StddevRun runStddev(const TokenList& tokens)
{
    StddevPasses passes;
    passes.add(tokens);
    return passes.finish(replayTokens(tokens));
}
