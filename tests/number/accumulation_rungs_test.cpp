// Each rung of the accumulation ladder alone, called as the ladder calls it
// and whatever the build's switch list says: the values it takes must leave
// both sums and every value as the loop of operators over them leaves them,
// bit for bit, and the values it does not take as they were. Each rung's
// table holds the edges of its conditions: a case at each limit and one just
// past it.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "number/shortcuts/accumulation_steps.h"
#include "number/shortcuts/any_plain_value.h"
#include "number/shortcuts/binary128_values.h"
#include "number/shortcuts/double_values.h"
#include "number/shortcuts/nan_or_infinite_sums.h"
#include "number/shortcuts/squares_exact_in_double.h"
#include "number/shortcuts/values_of_one_binade.h"
#include "reference/accumulation_reference.h"
#include "tests/support/case_names.h"

using namespace number_internal;

namespace {

using test_support::PrintTo;

// A rung on a list and both sums as Numbers; returns how many values it took.
using Rung = std::size_t (*)(std::span<Number> values, Number& sum, Number& sumOfSquares);

// The rungs that work on the sums in their own form, as the ladder loads
// them; none takes sums of other modes.
template <PREC sumMode, PREC squaresMode, typename Step>
std::size_t onLoadedSums(std::span<Number> values, Number& sum, Number& sumOfSquares, Step step)
{
    // A mode that does not match counts as zero values taken, with both sums untouched, so a
    // caller may pass sums of either mode. The case "double_sum_of_squares" of the binary128 rung
    // ends here.
    if (sum.prec != sumMode || sumOfSquares.prec != squaresMode)
        return 0;
    Sums<sumMode, squaresMode> sums;
    load(sum, sums.total);
    load(sumOfSquares, sums.totalOfSquares);
    std::size_t taken = step(values, sums);
    // The sums are written back only after a step was taken. A rung that refuses the first value
    // thus leaves the caller's Numbers with the very fields they came with, whatever it did to its
    // loaded copies.
    if (taken > 0) {
        sum = stored(sums.total);
        sumOfSquares = stored(sums.totalOfSquares);
    }
    return taken;
}

// The rungs of a chunk of double sums, as the ladder of double sums calls
// them: from sums that a run may start from, on a chunk between two looks at
// the flags, from cleared flags.
template <PREC squaresMode, typename ChunkRung>
std::size_t onChunk(std::span<Number> values, Number& sum, Number& sumOfSquares, ChunkRung rung)
{
    return onLoadedSums<PREC::DOUBLE, squaresMode>(
        values, sum, sumOfSquares, [&](std::span<Number> list, Sums<PREC::DOUBLE, squaresMode>& sums) {
            // The chunk rungs rely on this check having been made before they run, so it has to
            // stand ahead of the call; sums that fail it count as nothing taken.
            if (!canStartRunningSums(sums))
                return std::size_t{0};
            // The flags are cleared before the rung runs, so that what it finds raised comes from
            // its own steps, and dropped again afterwards, so that one run does not colour the
            // next.
            fpflags::State cleared = fpflags::clearAll();
            // The rung is offered one chunk at most, so a longer list may come back partly taken
            // even where every value would do. The comparison in runAlone works for any such
            // prefix.
            std::size_t taken = rung(list.first(std::min(list.size(), stepsBetweenLooks)), sums, cleared);
            fpflags::dropRaisedSince(cleared);
            return taken;
        });
}

// Runs only with a double sum and a binary128 sum of squares; with other modes onLoadedSums
// returns 0.
std::size_t squaresExactInDouble(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    return onChunk<PREC::FLT128>(values, sum, sumOfSquares, stepsWithSquaresExactInDouble);
}

std::size_t valuesOfOneBinade(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    return onChunk<PREC::FLT128>(values, sum, sumOfSquares, stepsOfOneBinade);
}

std::size_t doubleValues(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    // Only the mode of the sum of squares picks the instance. A binary128 sum passes through here
    // too and is turned away in onLoadedSums with 0 taken.
    if (sumOfSquares.prec == PREC::DOUBLE)
        return onChunk<PREC::DOUBLE>(values, sum, sumOfSquares, doubleValueSteps<PREC::DOUBLE>);
    return onChunk<PREC::FLT128>(values, sum, sumOfSquares, doubleValueSteps<PREC::FLT128>);
}

std::size_t binary128Values(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    // Both sums must be binary128, but the values may be of either mode: the case "decimals" has
    // the double 0.25 taken after two binary128 values.
    return onLoadedSums<PREC::FLT128, PREC::FLT128>(
        values, sum, sumOfSquares, [](auto list, auto& sums) { return binary128ValueSteps(list, sums); });
}

std::size_t anyPlainValue(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    // This step looks at the first value alone, so the rung takes one value at most per call,
    // however long the list is. The check for an empty list has to come before list[0].
    auto step = [](std::span<Number> list, auto& sums) { return list.empty() ? 0 : stepAnyPlainValue(list[0], sums); };
    using enum PREC;
    if (sum.prec == DOUBLE && sumOfSquares.prec == DOUBLE)
        return onLoadedSums<DOUBLE, DOUBLE>(values, sum, sumOfSquares, step);
    if (sum.prec == DOUBLE)
        return onLoadedSums<DOUBLE, FLT128>(values, sum, sumOfSquares, step);
    // A binary128 sum with a double sum of squares also lands here, and the mode check in
    // onLoadedSums then gives 0.
    return onLoadedSums<FLT128, FLT128>(values, sum, sumOfSquares, step);
}

std::size_t nanOrInfiniteSums(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    // This rung gets the Numbers themselves, without the loading step, so it must judge their
    // modes on its own: the case "double_sums" expects it to refuse infinities held as doubles.
    return stepsIntoNanOrInfiniteSums(values, sum, sumOfSquares);
}

struct Outcome {
    std::size_t taken;
    std::string difference;  // from the loop of operators over the values taken; empty where none
};

// Runs the rung on one copy of the start and the operators on another, over just as many values as
// the rung says it took. The count itself is not judged here: a rung that takes nothing and
// changes nothing gives an empty difference, which is why checkCase compares the count as well.
Outcome runAlone(Rung rung, const accumulation::Start& start)
{
    std::vector<Number> values = start.values;
    Number sum = start.sum;
    Number sumOfSquares = start.sumOfSquares;
    std::size_t taken = rung(values, sum, sumOfSquares);
    std::vector<Number> expected = start.values;
    Number expectedSum = start.sum;
    Number expectedSumOfSquares = start.sumOfSquares;
    // The span refers to the vector's own elements, so whatever the operators do to the values
    // they use stays visible in `expected` for the comparison below. The rung's count must not
    // exceed the size of the list.
    accumulation::operatorLoop(std::span(expected).first(taken), expectedSum, expectedSumOfSquares);
    std::string difference;
    if (!accumulation::sameFields(sum, expectedSum))
        difference = "the sum differs";
    else if (!accumulation::sameFields(sumOfSquares, expectedSumOfSquares))
        difference = "the sum of squares differs";
    // The first value not taken may have been promoted, as its first operator would promote it.
    if (taken < expected.size() && !accumulation::sameFields(values[taken], expected[taken]))
        promoteInPlace(expected[taken]);
    // The loop covers the whole list, not just the values taken, so a rung that writes further
    // ahead than the first value it refused is caught. It stops at the first difference, and a
    // difference in a sum found above keeps its message.
    for (std::size_t i = 0; difference.empty() && i < values.size(); ++i) {
        if (!accumulation::sameFields(values[i], expected[i]))
            difference = "value " + std::to_string(i) + " differs";
    }
    return {taken, difference};
}

// Makes a Number of binary128 mode. A double argument widens without rounding, so quad(0.5) and
// Number(0.5) are the same value in different modes, which is what several cases turn on.
Number quad(__float128 x)
{
    return Number(x);
}

std::vector<Number> repeated(std::size_t count, Number x)
{
    return std::vector<Number>(count, x);
}

// `taken` is the exact count the rung must return. A limit shows as a pair of cases, such as
// exponent 510 with 1 taken and exponent 511 with 0.
struct RungCase {
    std::string name;
    accumulation::Start start;
    std::size_t taken;
};

RungCase fromSums(std::string name, std::vector<Number> values, Number sum, Number sumOfSquares, std::size_t taken)
{
    return {std::move(name), {std::move(values), sum, sumOfSquares, false}, taken};
}

void checkCase(Rung rung, const RungCase& c)
{
    Outcome outcome = runAlone(rung, c.start);
    EXPECT_EQ(outcome.taken, c.taken);
    EXPECT_EQ(outcome.difference, "");
}

const Number zero(0.0);
const Number quadZero = quad(0);
const Number quadTwo = quad(2);
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The edges of the test that a group's squares add to the sum of squares
// exactly (addedExactly), which both rungs of groups of squares end in.
std::vector<RungCase> withTheGridEdges(std::vector<RungCase> cases)
{
    // The elements of an initializer list are const, so each is copied into `c` and the copy is
    // moved on. In the two accepted cases the total still fits 113 bits: 2^112 - 1 + 3 = 2^112 +
    // 2, and 2^113 - 6 + 12 = 2^113 + 6, which is even and below 2^114.
    for (RungCase c : {
             // Three squares of 1 onto 2^113 - 1: each tie rounds back to 2^113, so
             // the sum of the group, 2^113 + 2, is not what the steps leave.
             fromSums("sum_of_squares_reaching_2_to_113", repeated(3, Number(1.0)), zero, quad(ldexpq(1, 113) - 1), 0),
             fromSums("sum_of_squares_below_2_to_113", repeated(3, Number(1.0)), zero, quad(ldexpq(1, 112) - 1), 3),
             // The lowest bit of the sum of squares, 2^1, lies in its low word and
             // sets the grid: 2^114 - 6 and three squares of 4 would be 2^114 + 6,
             // 115 bits, which the steps round to 2^114 + 4 and one addition to 2^114 + 8.
             fromSums("low_bit_of_the_sum_of_squares_reaching_2_to_114", repeated(3, Number(2.0)), zero,
                      quad(ldexpq(1, 114) - 6), 0),
             fromSums("low_bit_of_the_sum_of_squares_below_2_to_114", repeated(3, Number(2.0)), zero,
                      quad(ldexpq(1, 113) - 6), 3),
         })
        cases.push_back(std::move(c));
    return cases;
}

// Each rung has a fixture class of its own, because a table is run through every TEST_P of its
// fixture; with a shared class each rung would be given the other rungs' cases and counts.
class SquaresExactInDouble : public testing::TestWithParam<RungCase> {};
TEST_P(SquaresExactInDouble, LeavesWhatTheOperatorsLeave)
{
    checkCase(squaresExactInDouble, GetParam());
}
// 94906265 squared is 9007199136250225, just below 2^53; the square of 94906267 is odd and above
// 2^53, so it needs 54 bits. 94906266 squared is above 2^53 too, but divisible by 4, so it fits.
// The exponent cases start the sum of squares at the size of the value's own square, so that this
// addition is exact and the exponent alone decides.
INSTANTIATE_TEST_SUITE_P(Edges, SquaresExactInDouble,
                         testing::ValuesIn(withTheGridEdges(
                             {fromSums("largest_odd_with_an_exact_square", {Number(94906265.0)}, zero, quadTwo, 1),
                              fromSums("next_odd", {Number(94906267.0), Number(1.0)}, zero, quadTwo, 0),
                              fromSums("even_above_it", {Number(94906266.0 * 4)}, zero, quadTwo, 1),
                              fromSums("exponent_510", {Number(0x1p510)}, zero, quad(0x1p1020), 1),
                              fromSums("exponent_511", {Number(0x1p511)}, zero, quad(0x1p1022), 0),
                              fromSums("exponent_minus_510", {Number(0x1p-510)}, zero, quad(0x1p-1020), 1),
                              fromSums("exponent_minus_511", {Number(0x1p-511)}, zero, quad(0x1p-1022), 0),
                              fromSums("zeros", {Number(0.0), Number(-0.0)}, zero, quadTwo, 2),
                              fromSums("zero_sum_of_squares", {Number(1.0)}, zero, quadZero, 0),
                              fromSums("sum_that_rounds", {Number(1.0)}, Number(0x1p53), quadTwo, 0),
                              fromSums("binary128_value", {Number(1.0), quad(0.5)}, zero, quadTwo, 1),
                              fromSums("negative_sum_of_squares", {Number(1.0)}, zero, quad(-2), 0)})),
                         test_support::CaseName());

class ValuesOfOneBinade : public testing::TestWithParam<RungCase> {};
TEST_P(ValuesOfOneBinade, LeavesWhatTheOperatorsLeave)
{
    checkCase(valuesOfOneBinade, GetParam());
}
INSTANTIATE_TEST_SUITE_P(
    Edges, ValuesOfOneBinade,
    testing::ValuesIn(withTheGridEdges(
        {fromSums("squares_that_round", {Number(100000001.0), Number(100000003.0)}, zero, quadTwo, 2),
         fromSums("binade_510", {Number(0x1.8p510), Number(0x1p510)}, zero, quad(0x1p1020), 2),
         fromSums("binade_511", {Number(0x1p511)}, zero, quad(0x1p1022), 0),
         fromSums("binade_minus_510", {Number(0x1.8p-510)}, zero, quad(0x1p-1020), 1),
         fromSums("binade_minus_511", {Number(0x1p-511)}, zero, quad(0x1p-1022), 0),
         fromSums("next_binade", {Number(1.5), Number(2.5), Number(1.25)}, zero, quadTwo, 1),
         fromSums("zero", {Number(0.0)}, zero, quadTwo, 0), fromSums("binary128_value", {quad(0.5)}, zero, quadTwo, 0),
         fromSums("sum_that_rounds", {Number(1.0)}, Number(0x1p53), quadTwo, 0)})),
    test_support::CaseName());

class DoubleValues : public testing::TestWithParam<RungCase> {};
TEST_P(DoubleValues, LeavesWhatTheOperatorsLeave)
{
    checkCase(doubleValues, GetParam());
}
// From 2^53, adding 1 is a tie that rounds, so nothing is taken; adding 2 gives 2^53 + 2 exactly,
// and the 1 after it would round, so one is taken. The square of 100000001 stops the run when the
// sum of squares is a double, but not when it is a binary128 of 2^60, which has room for all its
// bits.
INSTANTIATE_TEST_SUITE_P(
    Edges, DoubleValues,
    testing::Values(fromSums("double_sums", {Number(3.0), Number(-0.5)}, zero, zero, 2),
                    fromSums("square_that_rounds_with_a_double_sum_of_squares", {Number(3.0), Number(100000001.0)},
                             zero, zero, 1),
                    fromSums("square_that_rounds_with_a_binary128_sum_of_squares", {Number(3.0), Number(100000001.0)},
                             zero, quad(0x1p60), 2),
                    fromSums("sum_that_rounds", {Number(1.0), Number(2.0)}, Number(0x1p53), zero, 0),
                    fromSums("sum_that_rounds_second", {Number(2.0), Number(1.0)}, Number(0x1p53), zero, 1),
                    fromSums("zero_onto_a_zero_sum_of_squares", {Number(0.0)}, zero, quadZero, 0),
                    fromSums("zero_onto_a_normal_sum_of_squares", {Number(0.0)}, zero, quad(2), 1),
                    fromSums("exponent_510", {Number(0x1p510)}, zero, zero, 1),
                    fromSums("exponent_511", {Number(0x1p511)}, zero, zero, 0),
                    fromSums("binary128_value", {quad(0.5)}, zero, zero, 0),
                    fromSums("positive_infinity_sum", {Number(1.0)}, Number(inf), zero, 0),
                    fromSums("negative_infinity_sum", {Number(1.0)}, Number(-inf), zero, 1),
                    fromSums("nan_sum", {Number(1.0)}, Number(nan), zero, 1)),
    test_support::CaseName());

class Binary128Values : public testing::TestWithParam<RungCase> {};
TEST_P(Binary128Values, LeavesWhatTheOperatorsLeave)
{
    checkCase(binary128Values, GetParam());
}
// In "value_above_the_sum" 0.1 is taken onto 1, then 3 exceeds the running 1.1 and ends the run.
// The least normal value, 2^-16382, is refused just as the subnormal one is, and so is a sum of
// 2^16383, although adding 1 to it would not overflow.
INSTANTIATE_TEST_SUITE_P(
    Edges, Binary128Values,
    testing::Values(fromSums("decimals", {quad(0.1Q), quad(0.2Q), Number(0.25)}, quad(4), quad(4), 3),
                    fromSums("value_above_the_sum", {quad(0.1Q), Number(3.0)}, quad(1), quad(1), 1),
                    fromSums("zero_onto_normal_sums", {quad(0)}, quad(1), quad(1), 1),
                    fromSums("zero_onto_a_zero_sum", {quad(0)}, quad(0), quad(1), 0),
                    fromSums("least_normal_value", {quad(ldexpq(1, -16382))}, quad(1), quad(1), 0),
                    fromSums("subnormal_value", {quad(ldexpq(1, -16390))}, quad(1), quad(1), 0),
                    fromSums("sum_near_the_top", {quad(1)}, quad(ldexpq(1, 16383)), quad(1), 0),
                    fromSums("double_sum_of_squares", {quad(1)}, quad(1), zero, 0)),
    test_support::CaseName());

class AnyPlainValue : public testing::TestWithParam<RungCase> {};
TEST_P(AnyPlainValue, LeavesWhatTheOperatorsLeave)
{
    checkCase(anyPlainValue, GetParam());
}
// The square of 2^9000 is 2^18000, beyond binary128's largest finite value, just under 2^16384, so
// the value must be left to the operators.
INSTANTIATE_TEST_SUITE_P(
    Edges, AnyPlainValue,
    testing::Values(fromSums("double", {Number(3.0)}, zero, zero, 1),
                    fromSums("positive_infinity_sum", {Number(3.0)}, Number(inf), quadZero, 0),
                    fromSums("positive_infinity_sum_of_squares", {Number(3.0)}, zero, Number(inf), 0),
                    fromSums("sum_that_rounds", {Number(1.0)}, Number(0x1p53), zero, 0),
                    fromSums("subnormal_binary128_value", {quad(ldexpq(1, -16390))}, quad(1), quad(1), 0),
                    fromSums("binary128_sums_near_the_bottom", {quad(1)}, quad(ldexpq(1, -16300)),
                             quad(ldexpq(1, -16300)), 1),
                    fromSums("overflowing_square", {quad(ldexpq(1, 9000))}, quad(1), quad(1), 0)),
    test_support::CaseName());

class NanOrInfiniteSums : public testing::TestWithParam<RungCase> {};
TEST_P(NanOrInfiniteSums, LeavesWhatTheOperatorsLeave)
{
    checkCase(nanOrInfiniteSums, GetParam());
}
// The signalling NaN has all exponent bits set, the top fraction bit clear and the lowest one set.
// An addition would turn it into a quiet NaN and so change its bits, which a rung that leaves the
// sums alone cannot match.
INSTANTIATE_TEST_SUITE_P(
    Edges, NanOrInfiniteSums,
    testing::Values(fromSums("infinities", {Number(1.0), quad(0.1Q)}, quad(inf), quad(inf), 2),
                    fromSums("quiet_nans", {Number(1.0)}, quad(nan), quad(nan), 1),
                    fromSums("signalling_nan", {Number(1.0)},
                             quad(std::bit_cast<__float128>(UInt128{0x7fff} << 112 | 1)), quad(nan), 0),
                    fromSums("negative_infinity_sum_of_squares", {Number(1.0)}, quad(inf), quad(-inf), 0),
                    fromSums("negative_infinity_sum", {Number(1.0)}, quad(-inf), quad(inf), 1),
                    fromSums("infinite_value", {Number(1.0), Number(inf)}, quad(inf), quad(inf), 1),
                    fromSums("largest_finite_sum", {Number(1.0)}, quad(FLT128_MAX), quad(inf), 0),
                    fromSums("double_sums", {Number(1.0)}, Number(inf), Number(inf), 0)),
    test_support::CaseName());

struct RungAlone {
    const char* name;
    Rung rung;
};

// The random test below runs just the rungs listed here; a new rung needs its line in this table
// besides its own fixture.
constexpr RungAlone rungs[] = {
    {"nan_or_infinite_sums", nanOrInfiniteSums}, {"squares_exact_in_double", squaresExactInDouble},
    {"values_of_one_binade", valuesOfOneBinade}, {"double_values", doubleValues},
    {"binary128_values", binary128Values},       {"any_plain_value", anyPlainValue},
};

// A value of the profiler's kinds of data, or now and then one that sends an
// operation off the plain path.
Number randomValue(std::mt19937_64& random)
{
    constexpr double rare[] = {0.0, -0.0, 1e200, 1e-200, DBL_MAX, DBL_TRUE_MIN, inf, -inf, nan, 0x1p53, 0x1p-511};
    std::uniform_int_distribution<int> pick(0, 999);
    std::uniform_int_distribution<std::int64_t> integer(-1'000'000, 1'000'000);
    // Out of 1000 draws about 400 are integers up to a million, 100 are integers near 10^8, whose
    // odd squares round in double, 480 are binary128 decimals with three places, and 20 are rare
    // values.
    int kind = pick(random);
    if (kind < 400)
        return Number(static_cast<double>(integer(random)));
    if (kind < 500)
        return Number(static_cast<double>(100'000'000 + integer(random)));
    // The cast comes before the division, so that 1 becomes the binary128 nearest to 0.001 and not
    // the integer quotient 0.
    if (kind < 980)
        return quad(static_cast<__float128>(integer(random)) / 1000);
    // `kind` runs from 980 to 999 here, twenty values in a row, so the remainder by 11 reaches
    // every entry of the list.
    return Number(rare[kind % std::size(rare)]);
}

Number randomSum(std::mt19937_64& random)
{
    // Both sums are drawn separately, so pairs of modes that a rung must refuse turn up as well as
    // those it works on.
    constexpr double kinds[] = {0.0, 1.5, 0x1p52, inf, nan};
    double x = kinds[random() % std::size(kinds)];
    return random() % 2 == 0 ? Number(x) : quad(x);
}

// Each rung alone on lists of every kind from sums of every mode, with runs
// of one kind so that the rungs of chunks find theirs.
TEST(AccumulationRungsAlone, LeaveWhatTheOperatorsLeave)
{
    for (const RungAlone& r : rungs) {
        // The generator starts afresh from the same seed for each rung, so all rungs meet the same
        // lists, and the list number in a failure message names the same input on each run.
        std::mt19937_64 random(17);
        for (int list = 0; list < 400; ++list) {
            std::vector<Number> values(std::uniform_int_distribution<int>(1, 300)(random));
            Number kind = randomValue(random);
            // About seven of eight elements repeat one value, which gives runs long enough for the
            // chunk rungs, and the others break these runs at random places.
            for (Number& x : values)
                x = random() % 8 == 0 ? randomValue(random) : kind;
            Number sum = randomSum(random);
            Number sumOfSquares = randomSum(random);
            accumulation::Start start{std::move(values), sum, sumOfSquares, false};
            // Only the difference is checked, as no expected count is known for a random list;
            // that a rung takes what it should is pinned by the tables above.
            ASSERT_EQ(runAlone(r.rung, start).difference, "") << r.name << ", list " << list;
        }
    }
}

}  // namespace
