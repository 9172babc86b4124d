/*
 * Compares the integer shortcut for binary128 addition, subtraction and multiplication, and the
 * Number operators, with the software routines. Chosen edge cases come first and also fix whether
 * the shortcut accepts the pair; random pairs of each shape follow. The mismatch helpers return an
 * empty string on agreement and a description otherwise, so comparing with "" puts the details
 * into the failure message.
 */
#include <cfloat>
#include <cmath>
#include <ostream>
#include <random>

#include <gtest/gtest.h>

#include "number/shortcuts/enabled.h"
#include "reference/number_values.h"
#include "reference/quad_shapes.h"
#include "tests/support/case_names.h"

using namespace number_internal;

namespace {

using test_support::PrintTo;

struct ShortcutCase {
    const char* name;
    Op op;
    __float128 a;
    __float128 b;
    bool taken;  // whether the integer shortcut computes it; where the shortcuts are off, none is
};

// All 113 significand bits are ones, so adding half of the last place, 2^-113, already carries
// into the next power of two.
constexpr __float128 largestSignificand = 2 - 0x1p-112Q;  // 1.11...1 in binary
constexpr __float128 smallestNormal = 0x1p-16382Q;

class ShortcutTest : public testing::TestWithParam<ShortcutCase> {};

TEST_P(ShortcutTest, AgreesWithTheSoftwareRoutine)
{
    const ShortcutCase& c = GetParam();
    // A pair that is not taken must still give the right result, which the operator check below
    // covers.
    EXPECT_EQ(shortcutTakes(c.op, c.a, c.b), c.taken && shortcutsEnabled);
    EXPECT_EQ(shortcutMismatch(c.op, c.a, c.b), "");
    EXPECT_EQ(operatorMismatch(c.op, c.a, Number(c.b)), "");
}

// Ties go to the even neighbour: 1 + 2^-113 stays 1, while 1.5 * (1 + 2^-112) = 1.5 + 2^-112 +
// 2^-113 goes up to 1.5 + 2^-111. Just below 1 the places are half as large, so 1 - 2^-114 is a
// tie too and returns to 1. The range ends are exclusive: a result of 2^-16381 is taken, 2^-16382
// is not, nor is one in the highest binade. Zero, subnormal, infinite and NaN operands are turned
// down as well.
INSTANTIATE_TEST_SUITE_P(
    Quad, ShortcutTest,
    testing::Values(
        ShortcutCase{"OnePlusOne", Op::add, 1, 1, true},
        ShortcutCase{"CarryIntoTheNextBinade", Op::add, largestSignificand, 0x1p-112Q, true},
        ShortcutCase{"TieRoundsUpIntoTheNextBinade", Op::add, largestSignificand, 0x1p-113Q, true},
        ShortcutCase{"TieKeepsTheEvenNeighbour", Op::add, 1, 0x1p-113Q, true},
        ShortcutCase{"AboveHalfRoundsUp", Op::add, 1, 0x1p-113Q + 0x1p-200Q, true},
        ShortcutCase{"FarBelowTheLastPlace", Op::subtract, 1, 0x1p-5000Q, true},
        ShortcutCase{"BorrowOutOfTheBinade", Op::subtract, 1, 0x1p-114Q, true},
        ShortcutCase{"MassiveCancellation", Op::subtract, 1 + 0x1p-112Q, 1, true},
        ShortcutCase{"ExactZeroDifference", Op::subtract, 0.1Q, 0.1Q, false},
        ShortcutCase{"OppositeSignsCancelToZero", Op::add, -3.5Q, 3.5Q, false},
        ShortcutCase{"ProductTieKeepsTheEvenNeighbour", Op::multiply, 1 + 0x1p-56Q, 1 + 0x1p-57Q, true},
        ShortcutCase{"ProductTieRoundsUp", Op::multiply, 1.5Q, 1 + 0x1p-112Q, true},
        ShortcutCase{"ProductIntoTheUpperBinade", Op::multiply, largestSignificand, largestSignificand, true},
        ShortcutCase{"NegativeProduct", Op::multiply, -0.1Q, 0.7Q, true},
        ShortcutCase{"ResultOneAboveTheSmallestNormal", Op::multiply, smallestNormal, 2, true},
        ShortcutCase{"ResultAtTheSmallestNormal", Op::multiply, smallestNormal * 2, 0.5Q, false},
        ShortcutCase{"ProductUnderflows", Op::multiply, smallestNormal, 0.5Q, false},
        ShortcutCase{"DifferenceBelowTheSafeRange", Op::subtract, smallestNormal * 3, smallestNormal * 2, false},
        ShortcutCase{"ResultInTheSecondHighestBinade", Op::multiply, FLT128_MAX / 4, 2, true},
        ShortcutCase{"ResultInTheHighestBinade", Op::multiply, FLT128_MAX / 4, 4, false},
        ShortcutCase{"SumOverflows", Op::add, FLT128_MAX, FLT128_MAX, false},
        ShortcutCase{"ProductOverflows", Op::multiply, FLT128_MAX, -2, false},
        ShortcutCase{"ZeroAddend", Op::add, 0.25Q, 0, false},
        ShortcutCase{"SubnormalFactor", Op::multiply, 0x1p-16390Q, 0x1p100Q, false},
        ShortcutCase{"InfiniteAddend", Op::add, __float128(HUGE_VAL), 1, false},
        ShortcutCase{"NanFactor", Op::multiply, __float128(NAN), 1, false}),
    test_support::CaseName());

class ShortcutSweepTest : public testing::TestWithParam<QuadShape> {};

// The long runs of the same comparison are quad_arithmetic_check's (label long).
TEST_P(ShortcutSweepTest, RandomPairsAgreeWithTheSoftwareRoutine)
{
    constexpr int pairs = 20000;
    constexpr Op ops[] = {Op::add, Op::subtract, Op::multiply};
    // A fixed seed for each shape: a failure repeats at the same pair number, and the shapes do
    // not share one random sequence.
    std::mt19937_64 random(11 + static_cast<unsigned>(GetParam()));
    int taken = 0;
    for (int i = 0; i < pairs; ++i) {
        Op op = ops[i % 3];
        QuadPair pair = randomPair(GetParam(), op, random);
        // The shortcut takes b widened to binary128, while the operator check gets the Number
        // itself and so also meets operands in double mode.
        __float128 b = valueOf(pair.b);
        taken += shortcutTakes(op, pair.a, b);
        // ASSERT ends the sweep at the first mismatch instead of reporting thousands.
        ASSERT_EQ(shortcutMismatch(op, pair.a, b), "") << "pair " << i;
        ASSERT_EQ(operatorMismatch(op, pair.a, pair.b), "") << "pair " << i;
    }
    // Keeps the sweep from passing emptily: with the shortcuts on, each shape must have at least
    // one pair taken, and with them off none.
    EXPECT_EQ(taken > 0, shortcutsEnabled);
}

// The shape names become part of the test names, so they must be distinct and consist of
// characters that GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(Quad, ShortcutSweepTest, testing::ValuesIn(allQuadShapes),
                         [](const testing::TestParamInfo<QuadShape>& info) { return nameOf(info.param); });

}  // namespace
