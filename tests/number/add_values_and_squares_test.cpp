// addValuesAndSquares against the loop of operators it stands in for: the
// values, both sums, the register and the flags must come out the same, bit
// for bit, including where an operation leaves the plain path mid-list.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "number_support.h"
#include "reference/accumulation_reference.h"
#include "tests/support/case_names.h"

namespace {

using special_values::inf;
using special_values::nan;
using test_support::PrintTo;

struct PinnedCase {
    const char* name;
    accumulation::Start start;
    PREC sumMode;  // as the operators leave them
    PREC squaresMode;
    int reg;
};

accumulation::Start fromZero(std::vector<Number> values, bool dirty = false)
{
    return {std::move(values), Number(0.0), Number(0.0), dirty};
}

// Doubles of one binade, as a column of integers about 10^8 gives, or with
// every bit of the significand: count of them, m * 2^exponent with m of
// `significantBits` bits and its top bit set, every `flipEvery`th one negative.
std::vector<Number> oneBinade(std::size_t count, int exponent, int significantBits, std::size_t flipEvery = 0,
                              std::uint64_t seed = 26)
{
    std::mt19937_64 random(seed);
    std::vector<Number> values;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t top = std::uint64_t{1} << (significantBits - 1);
        double m = static_cast<double>(top | (random() & (top - 1)));
        double x = std::ldexp(m, exponent - significantBits + 1);
        values.push_back(Number(flipEvery != 0 && i % flipEvery == 0 ? -x : x));
    }
    return values;
}

// The integers 100000000 ... 100000009 at random: half of them have squares
// exact in double, half squares that round.
std::vector<Number> largeIntegers(std::size_t count)
{
    std::mt19937_64 random(100000000);
    std::vector<Number> values;
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(Number(static_cast<double>(100000000 + random() % 10)));
    return values;
}

std::vector<Number> concatenated(std::vector<Number> a, const std::vector<Number>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class AddValuesAndSquaresTest : public testing::TestWithParam<PinnedCase> {};

TEST_P(AddValuesAndSquaresTest, MatchesTheLoopOfOperators)
{
    const PinnedCase& c = GetParam();
    accumulation::Outcome expected = accumulation::run(accumulation::operatorLoop, c.start);
    accumulation::Outcome actual = accumulation::run(addValuesAndSquares, c.start);
    EXPECT_EQ(accumulation::firstDifference(expected, actual), "");
    EXPECT_EQ(actual.sum.prec, c.sumMode);
    EXPECT_EQ(actual.sumOfSquares.prec, c.squaresMode);
    EXPECT_EQ(actual.reg, c.reg);
    if (!c.start.values.empty()) {
        EXPECT_EQ(actual.flags, 0);
    }
}

using enum PREC;

INSTANTIATE_TEST_SUITE_P(
    Pinned, AddValuesAndSquaresTest,
    testing::Values(
        PinnedCase{"IntegersStayDouble", fromZero({Number(1.0), Number(2.0), Number(3.0), Number(4.0), Number(5.0)}),
                   DOUBLE, DOUBLE, 0},
        PinnedCase{"IntegersAfterRaisedFlags", fromZero({Number(1.0), Number(2.0)}, true), DOUBLE, DOUBLE, 0},
        PinnedCase{"DecimalsInBinary128", fromZero({Number("0.1"), Number("0.2"), Number("0.3")}), FLT128, FLT128, 0},
        PinnedCase{"QuadMidListPromotesTheDoublesAfterIt", fromZero({Number(1.0), Number("0.1"), Number(3.0)}), FLT128,
                   FLT128, 0},
        PinnedCase{"SquareOverflowRetriesMidList", fromZero({Number(1e200), Number(1e200), Number(2e200)}), DOUBLE,
                   FLT128, 0},
        PinnedCase{"SquareUnderflowRetriesMidList", fromZero({Number(1e-200), Number(1e-200), Number(2e-200)}), DOUBLE,
                   FLT128, 0},
        PinnedCase{"SumOverflowRetries", fromZero({Number(DBL_MAX), Number(DBL_MAX), Number(1.0)}), FLT128, FLT128, 0},
        PinnedCase{"PositiveInfinityLast", fromZero({Number(1.0), Number(inf)}), FLT128, FLT128, EXC_OVERFLOW},
        PinnedCase{"NegativeInfinitySumStaysDouble", fromZero({Number(1.0), Number(-inf)}), DOUBLE, FLT128,
                   EXC_OVERFLOW},
        PinnedCase{"NanLastAfterRaisedFlags", fromZero({Number(1.0), Number(2.0), Number(nan)}, true), DOUBLE, DOUBLE,
                   EXC_INVALID},
        PinnedCase{"QuadNanFirst", fromZero({Number(__float128(nan)), Number(2.0)}), FLT128, FLT128, EXC_INVALID},
        PinnedCase{"NegativeZeros", fromZero({Number(-0.0), Number(-0.0)}), DOUBLE, DOUBLE, 0},
        PinnedCase{"SubnormalsSquareToUnderflow", fromZero({Number(DBL_TRUE_MIN), Number(DBL_TRUE_MIN)}), DOUBLE,
                   FLT128, 0},
        PinnedCase{"CancellingQuadValues", fromZero({Number("0.1"), Number(__float128(-0.1Q)), Number("0.1")}), FLT128,
                   FLT128, 0},
        PinnedCase{"QuadStartingSums",
                   {{Number(1.0), Number(2.0)}, Number(__float128(1.5)), Number(__float128(2)), false},
                   FLT128,
                   FLT128,
                   0},
        PinnedCase{"SumThatRoundsMovesToBinary128", fromZero({Number(9007199254740992.0), Number(1.0), Number(2.0)}),
                   FLT128, FLT128, 0},
        // Squares exact in double whose sum is not: the additions must be seen to round.
        PinnedCase{"SumOfSquaresThatRoundsMovesToBinary128", fromZero({Number(22.0), Number(0x1.01p29), Number(6.0)}),
                   DOUBLE, FLT128, 0},
        PinnedCase{"SquareThatRoundsPromotesItsValue", fromZero({Number(100000001.0), Number(100000003.0)}), DOUBLE,
                   FLT128, 0},
        PinnedCase{"ZerosAmongQuadValues", fromZero({Number("0.1"), Number(0.0), Number(-0.0), Number("0.2")}), FLT128,
                   FLT128, 0},
        PinnedCase{"QuadInfinityAbsorbsFiniteValues", fromZero({Number(inf), Number(2.0), Number("0.1")}), FLT128,
                   FLT128, EXC_OVERFLOW},
        // A double +infinity takes the binary128 retry at every step, the one of the unpacked route too.
        PinnedCase{"PositiveInfinityStartingSum",
                   {{Number(0.0)}, Number(inf), Number(__float128(2)), false},
                   FLT128,
                   FLT128,
                   0},
        // Longer than the chunks that the squares of one binade are summed in.
        PinnedCase{"LargeIntegersInOneBinade", fromZero(largeIntegers(1000)), DOUBLE, FLT128, 0},
        PinnedCase{"OneBinadeWithNegativeValues", fromZero(oneBinade(700, 26, 27, 3)), DOUBLE, FLT128, 0},
        PinnedCase{"OneBinadeOfFractions", fromZero(oneBinade(700, -3, 40, 5)), DOUBLE, FLT128, 0},
        // 2^27 lies between them, mid-chunk.
        PinnedCase{"BinadeChangesMidChunk", fromZero(concatenated(oneBinade(300, 26, 27), oneBinade(300, 27, 28))),
                   DOUBLE, FLT128, 0},
        // A sum of squares with a bit at 2^-100 cannot take squares near 2^54 exactly: it rounds at the first step.
        PinnedCase{"SumOfSquaresThatRoundsInBinary128",
                   {oneBinade(600, 26, 27), Number(0.0), Number(__float128(1) + 0x1p-100Q), false},
                   DOUBLE,
                   FLT128,
                   0},
        // Squares of 53 significant bits: chunks whose integer sum of squares has more bits than binary128 holds.
        PinnedCase{"FullSignificandsInOneBinade", fromZero(oneBinade(600, 0, 53, 7)), FLT128, FLT128, 0},
        PinnedCase{"EmptyListLeavesTheStateAlone", fromZero({}, true), DOUBLE, DOUBLE, EXC_SYNTAX}),
    test_support::CaseName());

// Long lists of the profiler's kinds of data, with now and then a value that
// sends an operation off the plain path, so that state carried from step to
// step is exercised too. The fuzz target covers arbitrary values.
Number randomValue(std::mt19937_64& random)
{
    constexpr double rare[] = {0.0, -0.0, 1e200, 1e-200, DBL_MAX, DBL_TRUE_MIN, inf, -inf, nan, 0x1p53};
    std::uniform_int_distribution<int> pick(0, 999);
    std::uniform_int_distribution<std::int64_t> integer(-1'000'000, 1'000'000);
    int kind = pick(random);
    if (kind < 400)
        return Number(static_cast<double>(integer(random)));
    if (kind < 500)  // squares that round in double
        return Number(static_cast<double>(100'000'000 + integer(random)));
    if (kind < 980)
        return Number(static_cast<__float128>(integer(random)) / 1000);
    return Number(rare[kind % std::size(rare)]);
}

TEST(AddValuesAndSquaresSweep, RandomListsMatchTheLoopOfOperators)
{
    std::mt19937_64 random(20261222);
    for (int list = 0; list < 300; ++list) {
        // Up to several of the chunks that the routine reads the flags between.
        std::vector<Number> values(std::uniform_int_distribution<int>(1, 1500)(random));
        for (Number& x : values)
            x = randomValue(random);
        accumulation::Start start = fromZero(std::move(values), list % 2 == 1);
        ASSERT_EQ(accumulation::mismatch(start), "") << "list " << list;
    }
}

// Lists mostly of one binade, with now and then a value of another kind, from
// sums of squares with and without low bits: the routine's sums of a chunk's
// squares in integer arithmetic against the steps one by one.
TEST(AddValuesAndSquaresSweep, ListsOfOneBinadeMatchTheLoopOfOperators)
{
    std::mt19937_64 random(20270102);
    std::uniform_int_distribution<int> exponent(-60, 60);
    std::uniform_int_distribution<int> significantBits(1, 53);
    for (int list = 0; list < 300; ++list) {
        std::size_t count = std::uniform_int_distribution<std::size_t>(1, 1500)(random);
        std::vector<Number> values = oneBinade(count, exponent(random), significantBits(random), list % 4, random());
        for (Number& x : values) {
            if (random() % 50 == 0)
                x = randomValue(random);
        }
        Number sumOfSquares = list % 3 == 0 ? Number(ldexpq(1 + 0x1p-40Q, exponent(random))) : Number(0.0);
        accumulation::Start start{std::move(values), Number(0.0), sumOfSquares, list % 2 == 1};
        ASSERT_EQ(accumulation::mismatch(start), "") << "list " << list;
    }
}

}  // namespace
