// The accumulation of a one-pass variance: the general code, one step of the
// operators a value (addValueAndSquare), and the ladder in front of it. Each
// rung of shortcuts/ takes a run of values of its kind, or a chunk of one,
// and leaves the sums and the values as the general code would; a value that
// no rung takes goes to the general code. The ladder has three levels, each
// its rungs in order: the sums' modes (takenByTheRungs), a run in those modes
// (runInModes) and, with a double sum, a chunk between two looks at the
// flags (doubleSumSteps).
#include "number/add_values_and_squares.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "number/exact_double.h"
#include "number/internal/fpflags.h"
#include "number/number.h"
#include "number/shortcuts/accumulation_steps.h"
#include "number/shortcuts/any_plain_value.h"
#include "number/shortcuts/binary128_values.h"
#include "number/shortcuts/double_values.h"
#include "number/shortcuts/enabled.h"
#include "number/shortcuts/nan_or_infinite_sums.h"
#include "number/shortcuts/squares_exact_in_double.h"
#include "number/shortcuts/values_of_one_binade.h"

using namespace number_internal;

void addValueAndSquare(Number& x, Number& sum, Number& sumOfSquares)
{
    exact_double::add(sum, x);
    exact_double::add(sumOfSquares, exact_double::product(x, x));
}

namespace {

// With a double sum, chunk by chunk between two looks at the flags, each
// chunk taken by the first rung that takes any of it. A loop of its own, on
// copies of the sums that never need an address: so they stay in registers.
// Returns how many values it took; the flags as they were.
template <PREC squaresMode>
[[gnu::noinline]] std::size_t doubleSumSteps(std::span<Number> values, Sums<PREC::DOUBLE, squaresMode>& sums)
{
    Sums<PREC::DOUBLE, squaresMode> local = sums;
    if (!canStartRunningSums(local))
        return 0;
    fpflags::State cleared = fpflags::clearAll();
    std::size_t taken = 0;
    while (taken < values.size()) {
        std::span<Number> chunk = values.subspan(taken, std::min(stepsBetweenLooks, values.size() - taken));
        std::size_t stepped = 0;
        if constexpr (squaresMode == PREC::FLT128) {
            if (rung::squaresExactInDouble && stepped == 0)
                stepped = stepsWithSquaresExactInDouble(chunk, local, cleared);
            if (rung::valuesOfOneBinade && stepped == 0)
                stepped = stepsOfOneBinade(chunk, local, cleared);
        }
        if (rung::doubleValues && stepped == 0)
            stepped = doubleValueSteps(chunk, local, cleared);
        if (stepped == 0)
            break;
        taken += stepped;
    }
    fpflags::dropRaisedSince(cleared);
    sums = local;
    return taken;
}

// sum += x; sumOfSquares += x * x for as many values from the front of the
// list as keep every operation plain and both sums in their modes, each run
// taken by the first rung that takes any of it. A value that none takes is
// left as it was, apart from the promotion that its first operator would
// make as well, for the operators to take. Returns how many values it took.
template <PREC sumMode, PREC squaresMode>
[[gnu::noinline]] std::size_t runInModes(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    Sums<sumMode, squaresMode> sums;
    load(sum, sums.total);
    load(sumOfSquares, sums.totalOfSquares);
    std::size_t taken = 0;
    while (taken < values.size()) {
        std::span<Number> rest = values.subspan(taken);
        std::size_t stepped = 0;
        if constexpr (sumMode == PREC::DOUBLE)
            stepped = doubleSumSteps(rest, sums);
        else if (rung::binary128Values)
            stepped = binary128ValueSteps(rest, sums);
        if (rung::anyPlainValue && stepped == 0)
            stepped = stepAnyPlainValue(rest[0], sums);
        if (stepped == 0)
            break;
        taken += stepped;
    }
    if (taken > 0) {
        sum = stored(sums.total);
        sumOfSquares = stored(sums.totalOfSquares);
    }
    return taken;
}

// The rungs for the sums' modes. A binary128 sum with a double sum of squares
// has no run: the next square is binary128 and promotes the sum of squares.
std::size_t takenByTheRungs(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    using enum PREC;
    if (rung::nanOrInfiniteSums) {
        if (std::size_t taken = stepsIntoNanOrInfiniteSums(values, sum, sumOfSquares))
            return taken;
    }
    if (sum.prec == DOUBLE)
        return sumOfSquares.prec == DOUBLE ? runInModes<DOUBLE, DOUBLE>(values, sum, sumOfSquares)
                                           : runInModes<DOUBLE, FLT128>(values, sum, sumOfSquares);
    if (sumOfSquares.prec == DOUBLE)
        return 0;
    return runInModes<FLT128, FLT128>(values, sum, sumOfSquares);
}

}  // namespace

void addValuesAndSquares(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    if constexpr (!shortcutsEnabled) {
        // The loop that this routine stands in for.
        for (Number& x : values)
            addValueAndSquare(x, sum, sumOfSquares);
        return;
    }
    if (values.empty())
        return;  // no operation runs, so the register and the flags stay as they are
    bool lastWasPlain = false;
    std::size_t next = 0;
    while (next < values.size()) {
        std::size_t taken = takenByTheRungs(values.subspan(next), sum, sumOfSquares);
        next += taken;
        lastWasPlain = taken > 0;
        if (next < values.size()) {
            addValueAndSquare(values[next++], sum, sumOfSquares);
            lastWasPlain = false;
        }
    }
    // Each operator leaves the flags clear. A step of a run raises nothing,
    // so its last operation leaves in the register only the class of the sum
    // of squares (a NaN or an infinity where the sums have taken one).
    fpflags::clearAll();
    if (lastWasPlain) {
        num_except = 0;
        sumOfSquares.testFlags();
    }
}
