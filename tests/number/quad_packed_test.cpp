// The faster routes on stored binary128 bits against the general unpacked
// arithmetic they stand in for: wherever a faster route gives a result, it
// must have the general route's bits; the square must also give up exactly
// where the general route does.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "number/shortcuts/quad_packed.h"
#include "number/shortcuts/quad_unpacked.h"
#include "quad_shapes.h"
#include "tests/support/case_names.h"

namespace {

using quad::Bits;
using test_support::PrintTo;
namespace packed = quad::packed;

std::optional<__float128> generalSum(__float128 a, __float128 b)
{
    quad::Unpacked x, y, sum;
    if (!quad::unpack(a, x) || !quad::unpack(b, y) || !quad::add(x, y, sum))
        return std::nullopt;
    return quad::pack(sum);
}

std::optional<__float128> generalSquare(__float128 a)
{
    quad::Unpacked x, square;
    if (!quad::unpack(a, x) || !quad::multiply(x, x, square))
        return std::nullopt;
    return quad::pack(square);
}

std::optional<__float128> fastSum(__float128 a, __float128 b)
{
    packed::Value sum, x = packed::fromQuad(a), y = packed::fromQuad(b);
    if (!packed::isSumInBinadeOperand(x, y) || !packed::sumInBinade(x, y, sum))
        return std::nullopt;
    return packed::toQuad(sum);
}

std::optional<__float128> fastSquare(__float128 a)
{
    packed::Value square;
    if (!packed::square(packed::fromQuad(a), square))
        return std::nullopt;
    return packed::toQuad(square);
}

std::string describe(std::optional<__float128> x)
{
    return x ? hexBits(*x) : "none";
}

// Empty when the faster sum agrees with the general one.
std::string sumMismatch(__float128 a, __float128 b)
{
    std::optional<__float128> fast = fastSum(a, b);
    std::optional<__float128> general = generalSum(a, b);
    if (!fast || (general && hexBits(*fast) == hexBits(*general)))
        return "";
    return hexBits(a) + " + " + hexBits(b) + ": fast " + describe(fast) + ", general " + describe(general);
}

std::string squareMismatch(__float128 a)
{
    std::optional<__float128> fast = fastSquare(a);
    std::optional<__float128> general = generalSquare(a);
    if (describe(fast) == describe(general))
        return "";
    return hexBits(a) + " squared: fast " + describe(fast) + ", general " + describe(general);
}

constexpr __float128 largestSignificand = 2 - 0x1p-112Q;
constexpr __float128 smallestNormal = 0x1p-16382Q;

struct SumCase {
    const char* name;
    __float128 a;
    __float128 b;
    bool taken;
};

class SumInBinadeTest : public testing::TestWithParam<SumCase> {};

TEST_P(SumInBinadeTest, AgreesWithTheGeneralSum)
{
    const SumCase& c = GetParam();
    EXPECT_EQ(fastSum(c.a, c.b).has_value(), c.taken);
    EXPECT_EQ(sumMismatch(c.a, c.b), "");
}

INSTANTIATE_TEST_SUITE_P(
    Packed, SumInBinadeTest,
    testing::Values(SumCase{"OneBinadeBelow", 1.5Q, 0.75Q, false},  // 2.25 is in the next binade
                    SumCase{"StaysInTheBinade", 1.25Q, 0.5Q, true},
                    SumCase{"SixtyThreeBinadesBelow", 1, 0x1.fffffffffffffffffffp-63Q, true},
                    SumCase{"SixtyFourBinadesBelow", 1, 0x1.8p-64Q, false}, SumCase{"SameExponent", 1.25Q, 1.5Q, false},
                    SumCase{"SmallerFirst", 0.25Q, 1, false},
                    // 2^-113 is half of the last place of 1.
                    SumCase{"TieKeepsTheEvenNeighbour", 1, 0x1p-10Q + 0x1p-113Q, true},
                    SumCase{"TieRoundsUpToEven", 1 + 0x1p-112Q, 0x1p-10Q + 0x1p-113Q, true},
                    SumCase{"AboveHalfRoundsUp", 1, 0x1p-10Q + 0x1p-113Q + 0x1p-122Q, true},
                    SumCase{"RoundsUpIntoTheNextBinade", largestSignificand, 0x1p-113Q, false},
                    SumCase{"CarriesIntoTheNextBinade", largestSignificand, 0x1p-112Q, false},
                    SumCase{"BothNegative", -1.25Q, -0x1.3p-20Q, true},
                    SumCase{"OppositeSigns", 1.25Q, -0x1p-20Q, false},
                    SumCase{"NegativeTinyAndPositiveHuge", -4 * smallestNormal, FLT128_MAX, false},
                    SumCase{"NegativeTinyAndInfinity", -4 * smallestNormal, __float128(HUGE_VAL), false},
                    SumCase{"ZeroAddend", 1, 0, false}, SumCase{"SubnormalAddend", 0x1p-16340Q, 0x1p-16390Q, false},
                    SumCase{"SumAtTheSmallestNormal", smallestNormal * 1.5Q, smallestNormal / 0x1p10Q, false},
                    SumCase{"SumOneAboveTheSmallestNormal", smallestNormal * 2.5Q, smallestNormal, true},
                    SumCase{"SumInTheHighestSafeBinade", 0x1p16382Q, 0x1p16340Q, true},
                    SumCase{"SumInTheHighestBinade", 0x1p16383Q, 0x1p16340Q, false},
                    SumCase{"InfiniteSum", __float128(HUGE_VAL), 1, false},
                    SumCase{"NanSum", __float128(NAN), 1, false}),
    test_support::CaseName());

Bits randomBits(std::mt19937_64& random)
{
    return (Bits{random()} << 64) | random();
}

int uniform(std::mt19937_64& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

// A fraction of random bits, of bits near all ones (carries) or with a long
// run of zeros at the end (exact sums and ties).
Bits randomFraction(std::mt19937_64& random)
{
    Bits bits = randomBits(random) & quad::fractionMask;
    switch (uniform(random, 0, 2)) {
        case 0:
            return bits;
        case 1:
            return quad::fractionMask - (bits >> uniform(random, 50, 112));
        default:
            return bits >> uniform(random, 0, 112) << uniform(random, 0, 112) & quad::fractionMask;
    }
}

__float128 compose(bool negative, int exponent, Bits fraction)
{
    return std::bit_cast<__float128>((Bits{negative} << 127) | (Bits(exponent) << quad::fractionBits) | fraction);
}

// A running sum and the value added to it, 0 to 70 binades apart, mostly of
// the same sign; all exponents, the ends of the range among them.
TEST(SumInBinadeSweep, RandomRunningSumsAgreeWithTheGeneralSum)
{
    std::mt19937_64 random(31);
    int taken = 0;
    for (int i = 0; i < 300000; ++i) {
        int exponent = uniform(random, 0, 7) == 0 ? uniform(random, 0, 80) : uniform(random, 0, 0x7fff);
        int other = std::max(0, exponent - uniform(random, 0, 70));
        bool negative = random() & 1;
        bool otherNegative = uniform(random, 0, 9) == 0 ? !negative : negative;
        __float128 a = compose(negative, exponent, randomFraction(random));
        __float128 b = compose(otherNegative, other, randomFraction(random));
        taken += fastSum(a, b).has_value();
        ASSERT_EQ(sumMismatch(a, b), "") << "pair " << i;
    }
    EXPECT_GT(taken, 100000);
}

// Any pair of the shapes of the general shortcut's own checks with both
// operands in binary128, as a run of sums has them.
TEST(SumInBinadeSweep, PairsOfEveryShapeAgreeWithTheGeneralSum)
{
    std::mt19937_64 random(32);
    for (QuadShape shape : allQuadShapes) {
        if (shape == QuadShape::doubleArgument)
            continue;
        for (int i = 0; i < 20000; ++i) {
            QuadPair pair = randomPair(shape, Op::add, random);
            ASSERT_EQ(sumMismatch(pair.a, pair.b.flt128), "") << nameOf(shape) << " pair " << i;
            ASSERT_EQ(sumMismatch(pair.b.flt128, pair.a), "") << nameOf(shape) << " pair " << i;
        }
    }
}

TEST(SquareTest, AgreesWithTheGeneralProductAtTheEdges)
{
    constexpr __float128 cases[] = {
        1,
        -1,
        1.5Q,
        largestSignificand,
        0x1.6a09e667f3bcc908b2fb1366ea95p0Q,  // just below the square root of 2
        0x1.6a09e667f3bcc908b2fb1366ea96p0Q,
        1.5Q + 0x1p-56Q,
        -1.5Q - 0x1p-55Q,  // ties
        0x1p-8191Q,
        0x1p-8192Q,
        0x1.8p-8191Q,  // squares near the smallest normal
        0x1p8191Q,
        0x1.fffp8191Q,
        0x1p8190Q,  // and near the largest binade
        0,
        smallestNormal / 2,
        __float128(HUGE_VAL),
        __float128(NAN),
        -0.1Q,
    };
    for (__float128 x : cases)
        EXPECT_EQ(squareMismatch(x), "") << hexBits(x);
}

// Random significands of every kind at all exponents, and significands of 57
// bits that square to ties.
TEST(SquareSweep, RandomValuesAgreeWithTheGeneralProduct)
{
    std::mt19937_64 random(33);
    int ties = 0;
    for (int i = 0; i < 300000; ++i) {
        bool nearTheMiddle = random() & 1;
        int exponent = nearTheMiddle ? quad::exponentBias + uniform(random, -8200, 8200) : uniform(random, 0, 0x7fff);
        Bits fraction = randomFraction(random);
        if (i % 4 == 0) {  // an odd 57-bit significand times 2^56
            fraction = (randomBits(random) & quad::fractionMask) >> 56 << 56 | Bits{1} << 56;
            ties += fraction >= (Bits{0x6a09e667f3bcd} << 60);
        }
        __float128 x = compose(random() & 1, exponent, fraction);
        ASSERT_EQ(squareMismatch(x), "") << "value " << i;
    }
    EXPECT_GT(ties, 1000);
}

TEST(FromNormalDoubleTest, GivesTheExactExtension)
{
    std::mt19937_64 random(34);
    for (int i = 0; i < 100000; ++i) {
        double x = std::bit_cast<double>(random());
        if (!std::isnormal(x))
            continue;
        ASSERT_EQ(hexBits(packed::toQuad(packed::fromNormalDouble(x))), hexBits(__float128(x))) << x;
    }
    for (double x : {1.0, -1.0, DBL_MIN, -DBL_MIN, DBL_MAX, -DBL_MAX, 0.1})
        EXPECT_EQ(hexBits(packed::toQuad(packed::fromNormalDouble(x))), hexBits(__float128(x))) << x;
}

}  // namespace
