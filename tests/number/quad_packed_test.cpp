// The faster routes on stored binary128 bits against libquadmath's own
// arithmetic, in the range where the unpacked route they stand in
// for gives a result: wherever a faster route gives a result, it must have
// the software routine's bits and lie in that range; the square must also
// give up exactly where the unpacked route does.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "number/internal/binary_format.h"
#include "number/shortcuts/quad_packed.h"
#include "reference/quad_shapes.h"
#include "reference/random_draws.h"
#include "tests/support/case_names.h"

using namespace number_internal;

namespace {

using test_support::PrintTo;
namespace packed = quad::packed;

bool isNormal(__float128 x)
{
    const int exponent = QuadFormat::exponentOf(x);
    return exponent >= QuadFormat::minNormalExponent && exponent <= QuadFormat::maxNormalExponent;
}

// The routine's result where the unpacked route gives one too: both operands
// normal and the result nonzero and a binade or more inside the normal range.
std::optional<__float128> inTheGeneralRange(__float128 a, __float128 b, __float128 result)
{
    const int exponent = QuadFormat::exponentOf(result);
    if (!isNormal(a) || !isNormal(b) || result == 0 || exponent <= QuadFormat::minNormalExponent ||
        exponent >= QuadFormat::maxNormalExponent)
        return std::nullopt;
    return result;
}

// Through volatile operands, so that the compiler calls the routine rather
// than folding the operation.
std::optional<__float128> unpackedSum(__float128 a, __float128 b)
{
    volatile __float128 x = a, y = b;
    return inTheGeneralRange(a, b, x + y);
}

std::optional<__float128> unpackedSquare(__float128 a)
{
    volatile __float128 x = a;
    return inTheGeneralRange(a, a, x * x);
}

using SumRoute = bool (*)(packed::Value a, packed::Value b, packed::Value& sum);

// A route of the running sum on the operands that a run gives it.
std::optional<__float128> fastSum(SumRoute route, __float128 a, __float128 b)
{
    packed::Value sum, x = packed::fromQuad(a), y = packed::fromQuad(b);
    if (!packed::isSumInBinadeOperand(x, y) || !route(x, y, sum))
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

// Empty when the faster sum agrees with the unpacked one.
std::string sumMismatch(SumRoute route, __float128 a, __float128 b)
{
    std::optional<__float128> fast = fastSum(route, a, b);
    std::optional<__float128> unpacked = unpackedSum(a, b);
    if (!fast || (unpacked && hexBits(*fast) == hexBits(*unpacked)))
        return "";
    return hexBits(a) + " + " + hexBits(b) + ": fast " + describe(fast) + ", unpacked " + describe(unpacked);
}

std::string squareMismatch(__float128 a)
{
    std::optional<__float128> fast = fastSquare(a);
    std::optional<__float128> unpacked = unpackedSquare(a);
    if (describe(fast) == describe(unpacked))
        return "";
    return hexBits(a) + " squared: fast " + describe(fast) + ", unpacked " + describe(unpacked);
}

constexpr __float128 largestSignificand = 2 - 0x1p-112Q;
constexpr __float128 smallestNormal = 0x1p-16382Q;

struct SumCase {
    const char* name;
    __float128 a;
    __float128 b;
    bool taken;
};

void expectAgreement(SumRoute route, const SumCase& c)
{
    EXPECT_EQ(fastSum(route, c.a, c.b).has_value(), c.taken);
    EXPECT_EQ(sumMismatch(route, c.a, c.b), "");
}

class SumInBinadeTest : public testing::TestWithParam<SumCase> {};

TEST_P(SumInBinadeTest, AgreesWithTheGeneralSum)
{
    expectAgreement(packed::sumInBinade, GetParam());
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

class DifferenceInBinadeTest : public testing::TestWithParam<SumCase> {};

TEST_P(DifferenceInBinadeTest, AgreesWithTheGeneralSum)
{
    expectAgreement(packed::differenceInBinade, GetParam());
}

// 0x1.999999999999ap-114 is two fifths of 1's last place, 2^-112.
INSTANTIATE_TEST_SUITE_P(
    Packed, DifferenceInBinadeTest,
    testing::Values(SumCase{"SameSigns", 1.25Q, 0.5Q, false}, SumCase{"StaysInTheBinade", 1.25Q, -0x1p-20Q, true},
                    SumCase{"NegativeFirst", -1.25Q, 0x1.3p-20Q, true},
                    SumCase{"SixtyThreeBinadesBelow", 1.5Q, -0x1.fffffffffffffffffffp-63Q, true},
                    SumCase{"SixtyFourBinadesBelow", 1.5Q, -0x1.8p-64Q, false},
                    SumCase{"SameExponent", 1.5Q, -1.25Q, false}, SumCase{"SmallerFirst", -0x1p-20Q, 1.25Q, false},
                    SumCase{"FallsIntoTheBinadeBelow", 1, -0x1p-20Q, false},
                    SumCase{"TieKeepsTheEvenNeighbour", 1.5Q, -0x1p-10Q - 0x1p-113Q, true},
                    SumCase{"TieRoundsDownToEven", 1.5Q + 0x1p-112Q, -0x1p-10Q - 0x1p-113Q, true},
                    SumCase{"AboveHalfRoundsDown", 1.5Q, -0x1p-10Q - 0x1p-113Q - 0x1p-122Q, true},
                    SumCase{"BelowHalfKeepsTheLastPlace", 1.5Q, -0x1p-10Q - 0x1p-114Q, true},
                    // Just below 1, at a place half as large: rounded at 1's
                    // place, it would come back to 1.
                    SumCase{"JustBelowTheBinade", 1 + 0x1p-60Q, -0x1p-60Q - 0x1.999999999999ap-114Q, false},
                    SumCase{"AtTheLowestSafeExponent", smallestNormal * 3.5Q, -smallestNormal, true},
                    SumCase{"BelowTheLowestSafeExponent", smallestNormal * 2.5Q, -smallestNormal, false},
                    SumCase{"SubnormalAddend", 0x1p-16340Q, -0x1p-16390Q, false},
                    SumCase{"InTheHighestSafeBinade", 0x1.8p16382Q, -0x1p16340Q, true}),
    test_support::CaseName());

class SumInLastWordTest : public testing::TestWithParam<SumCase> {};

TEST_P(SumInLastWordTest, AgreesWithTheGeneralSum)
{
    expectAgreement(packed::sumInLastWord, GetParam());
}

// 2^-113 is half of the last place of 1; b's lowest bit, 2^-112 of its
// value, lies in the bits that only the sticky word holds from 50 binades on.
constexpr __float128 justAboveATie = 0x1.0000000000000000000000000001p-113Q;

INSTANTIATE_TEST_SUITE_P(Packed, SumInLastWordTest,
                         testing::Values(SumCase{"SixtyFourBinadesBelow", 1, 0x1.8p-64Q, true},
                                         SumCase{"SixtyThreeBinadesBelow", 1, 0x1.8p-63Q, false},
                                         SumCase{"BelowHalfKeepsTheLastPlace", 1, 0x1.8p-114Q, true},
                                         SumCase{"TieKeepsTheEvenNeighbour", 1, 0x1p-113Q, true},
                                         SumCase{"TieRoundsUpToEven", 1 + 0x1p-112Q, 0x1p-113Q, true},
                                         SumCase{"StickyBitsAboveTheTie", 1, justAboveATie, true},
                                         SumCase{"RoundsUpIntoTheNextBinade", largestSignificand, 0x1.8p-113Q, false},
                                         SumCase{"OppositeSigns", 1.5Q, -0x1p-80Q, false}),
                         test_support::CaseName());

class DifferenceInLastWordTest : public testing::TestWithParam<SumCase> {};

TEST_P(DifferenceInLastWordTest, AgreesWithTheGeneralSum)
{
    expectAgreement(packed::differenceInLastWord, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Packed, DifferenceInLastWordTest,
                         testing::Values(SumCase{"StaysInTheBinade", 1.5Q, -0x1p-80Q, true},
                                         SumCase{"NegativeFirst", -1.5Q, 0x1.3p-70Q, true},
                                         SumCase{"BelowHalfKeepsTheLastPlace", 1.5Q, -0x1p-114Q, true},
                                         SumCase{"TieKeepsTheEvenNeighbour", 1.5Q, -0x1p-113Q, true},
                                         SumCase{"TieRoundsDownToEven", 1.5Q + 0x1p-112Q, -0x1p-113Q, true},
                                         SumCase{"StickyBitsBelowTheTie", 1.5Q, -justAboveATie, true},
                                         SumCase{"FallsBelowAPowerOfTwo", 1, -0x1p-80Q, false},
                                         SumCase{"SameSigns", 1.5Q, 0x1p-80Q, false}),
                         test_support::CaseName());

class SumFarBelowTest : public testing::TestWithParam<SumCase> {};

TEST_P(SumFarBelowTest, AgreesWithTheGeneralSum)
{
    expectAgreement(packed::sumFarBelow, GetParam());
}

// The largest b 115 binades below 1 is just below 2^-114, a quarter of 1's
// last place and half the gap to 1 - 2^-113, its neighbour below.
INSTANTIATE_TEST_SUITE_P(
    Packed, SumFarBelowTest,
    testing::Values(SumCase{"HundredFifteenBinadesBelow", 1.5Q, 0x1.fffffffffffffffffffp-115Q, true},
                    SumCase{"HundredFourteenBinadesBelow", 1.5Q, 0x1p-114Q, false},
                    SumCase{"BelowAPowerOfTwo", 1, -0x1.fffffffffffffffffffffffffffp-115Q, true},
                    SumCase{"AbovePowerOfTwoBelowTheLargest", largestSignificand, 0x1.fffffffffffffffffffffffffffp-115Q,
                            true},
                    SumCase{"FarAboveTheSum", 0x1p-200Q, 1, false}, SumCase{"SubnormalAddend", 1, 0x1p-16400Q, false},
                    SumCase{"OneBinadeBelow", smallestNormal * 2, smallestNormal, false},
                    SumCase{"SumInTheHighestSafeBinade", 0x1p16382Q, -0x1p100Q, true},
                    SumCase{"SumInTheHighestBinade", 0x1p16383Q, 0x1p100Q, false}),
    test_support::CaseName());

class SumOfOppositeSignsTest : public testing::TestWithParam<SumCase> {};

TEST_P(SumOfOppositeSignsTest, AgreesWithTheGeneralSum)
{
    expectAgreement(packed::sumOfOppositeSigns, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Packed, SumOfOppositeSignsTest,
    testing::Values(
        SumCase{"SameSigns", 1.25Q, 0.5Q, false}, SumCase{"BothNegative", -1.25Q, -0.5Q, false},
        SumCase{"StaysInTheBinade", 1.25Q, -0x1p-20Q, true}, SumCase{"FallsIntoTheBinadeBelow", 1, -0x1p-20Q, true},
        SumCase{"NegativeFallsIntoTheBinadeBelow", -1, 0x1.3p-20Q, true},
        // 1 - 2^-60 is even at the place of the binade below, 2^-113.
        SumCase{"TieInTheBinadeBelowKeepsTheEvenNeighbour", 1, -0x1p-60Q - 0x1p-114Q, true},
        SumCase{"BelowATieInTheBinadeBelow", 1, -0x1p-60Q - 0x1p-114Q - 0x1p-140Q, true},
        SumCase{"JustBelowTheBinadeRoundsBackToIt", 1 + 0x1p-60Q, -0x1p-60Q - 0x1.999999999999ap-116Q, true},
        SumCase{"JustBelowTheBinadeStaysBelow", 1 + 0x1p-60Q, -0x1p-60Q - 0x1.999999999999ap-114Q, true},
        SumCase{"SixtyThreeBinadesApart", 1, -0x1p-63Q, true}, SumCase{"SixtyFourBinadesApart", 1, -0x1.8p-64Q, false},
        SumCase{"SmallerFirst", -0x1p-20Q, 1, true}, SumCase{"SmallerFirstCancels", -1.25Q, 1.5Q, true},
        SumCase{"SameExponentCancels", 1.5Q, -1.25Q, true}, SumCase{"CancelsToTheLastPlace", 1 + 0x1p-112Q, -1, true},
        SumCase{"OneBinadeApartCancelsToTheLastPlace", 2, -(2 - 0x1p-111Q), true},
        // Half of 2's last place, which only the bit below it holds.
        SumCase{"OneBinadeApartLeavesHalfTheLastPlace", 2, -largestSignificand, true},
        // 2.5 - 2^-112 lies halfway between 2.5 - 2^-111 and 2.5.
        SumCase{"OneBinadeApartTieKeepsTheEvenNeighbour", 3.5Q, -(1 + 0x1p-112Q), true},
        SumCase{"EqualMagnitudesGiveZero", 1.5Q, -1.5Q, false},
        SumCase{"ResultBelowTheSafeRange", smallestNormal * 4, -smallestNormal * 3, false},
        SumCase{"ResultAtTheLowestSafeExponent", smallestNormal * 4, -smallestNormal * 2, true},
        SumCase{"CancelsIntoTheSubnormals", 0x1p-16380Q + 0x1p-16492Q, -0x1p-16380Q, false},
        SumCase{"FallsOutOfTheHighestBinade", -0x1p16330Q, 0x1p16383Q, true},
        SumCase{"StaysInTheHighestBinade", -0x1p16330Q, 0x1.8p16383Q, false}),
    test_support::CaseName());

using random_draws::uniform;
using random_draws::uniformBits;

// A fraction of random bits, of bits near all ones (carries) or with a long
// run of zeros at the end (exact sums and ties).
UInt128 randomFraction(std::mt19937_64& random)
{
    UInt128 bits = uniformBits(random) & QuadFormat::fractionMask;
    switch (uniform(random, 0, 2)) {
        case 0:
            return bits;
        case 1:
            return QuadFormat::fractionMask - (bits >> uniform(random, 50, QuadFormat::fractionBits));
        default: {
            int down = uniform(random, 0, QuadFormat::fractionBits);
            int up = uniform(random, 0, QuadFormat::fractionBits);
            return bits >> down << up & QuadFormat::fractionMask;
        }
    }
}

__float128 compose(bool negative, int exponent, UInt128 fraction)
{
    return std::bit_cast<__float128>((UInt128{negative} << 127) | (UInt128(exponent) << QuadFormat::fractionBits) |
                                     fraction);
}

// Where sumInRun must give a result, as the unpacked sum has one: for
// operands of opposite signs at most 63 binades apart; for b 64 to 114
// binades below a and the sum in a's binade, except that a difference which
// comes to a power of two may have been below it before the rounding, which
// the route declines; for operands of the same sign, b 1 to 63 binades below
// a and the sum in a's binade; for b 115 or more binades below a. Nowhere
// else. Empty where either is right.
std::optional<bool> runTakes(__float128 a, __float128 b)
{
    std::optional<__float128> unpacked = unpackedSum(a, b);
    if (!unpacked || !packed::isSumInBinadeOperand(packed::fromQuad(a), packed::fromQuad(b)))
        return false;
    int distance = QuadFormat::exponentOf(a) - QuadFormat::exponentOf(b);
    bool inTheBinade = QuadFormat::exponentOf(*unpacked) == QuadFormat::exponentOf(a);
    if (distance >= 115)
        return true;
    bool oppositeSigns = signbitq(a) != signbitq(b);
    if (distance >= 64 && oppositeSigns && inTheBinade &&
        (QuadFormat::bitsOf(*unpacked) & QuadFormat::fractionMask) == 0)
        return std::nullopt;
    if (distance >= 64)
        return inTheBinade;
    if (oppositeSigns)
        return std::abs(distance) <= 63;
    return distance >= 1 && inTheBinade;
}

// The faster sum agrees with the unpacked one and gives up only where it must.
std::string runMismatch(__float128 a, __float128 b)
{
    std::string mismatch = sumMismatch(packed::sumInRun, a, b);
    std::optional<bool> takes = runTakes(a, b);
    if (mismatch.empty() && takes && fastSum(packed::sumInRun, a, b).has_value() != *takes)
        mismatch = hexBits(a) + " + " + hexBits(b) + (*takes ? ": not taken" : ": taken");
    return mismatch;
}

// A running sum and the value added to it, from 10 binades above to 120
// below, of either sign; all exponents, the ends of the range among them.
TEST(SumInRunSweep, RandomRunningSumsAgreeWithTheGeneralSum)
{
    std::mt19937_64 random(31);
    int sums = 0, differences = 0;
    for (int i = 0; i < 300000; ++i) {
        int exponent =
            uniform(random, 0, 7) == 0 ? uniform(random, 0, 80) : uniform(random, 0, QuadFormat::infinityExponent);
        int other = std::clamp(exponent - uniform(random, -10, 120), 0, QuadFormat::infinityExponent);
        bool negative = random() & 1;
        bool otherNegative = random() & 1;
        __float128 a = compose(negative, exponent, randomFraction(random));
        __float128 b = compose(otherNegative, other, randomFraction(random));
        bool taken = fastSum(packed::sumInRun, a, b).has_value();
        // The routes of like signs give a sum of the running sum, every one of like signs.
        std::optional<__float128> likeSum = fastSum(packed::sumOfLikeSignsInRun, a, b);
        ASSERT_TRUE(likeSum ? likeSum == fastSum(packed::sumInRun, a, b) : !taken || negative != otherNegative)
            << "pair " << i;
        sums += taken && negative == otherNegative;
        differences += taken && negative != otherNegative;
        ASSERT_EQ(runMismatch(a, b), "") << "pair " << i;
    }
    EXPECT_GT(sums, 30000);
    EXPECT_GT(differences, 30000);
}

// Operands of opposite signs whose magnitudes differ by a random amount
// from a whole binade down to below the last place: differences that cancel
// any number of leading bits, across a binade edge too, and land on the
// edges of binades.
TEST(SumInRunSweep, CancellationsAgreeWithTheGeneralSum)
{
    std::mt19937_64 random(35);
    int cancelled = 0;
    for (int i = 0; i < 300000; ++i) {
        int exponent = uniform(random, 0, 7) == 0 ? uniform(random, 1, 240) : uniform(random, 1, 0x7ffe);
        bool negative = random() & 1;
        __float128 a = compose(negative, exponent, randomFraction(random));
        __float128 delta =
            compose(random() & 1, std::max(0, exponent - uniform(random, 0, 120)), randomFraction(random));
        __float128 b = -(a + delta);
        if (isinfq(b))
            continue;
        std::optional<__float128> difference = unpackedSum(a, b);
        cancelled += difference && QuadFormat::exponentOf(*difference) <
                                       std::max(QuadFormat::exponentOf(a), QuadFormat::exponentOf(b)) - 1;
        ASSERT_EQ(runMismatch(a, b), "") << "pair " << i;
        ASSERT_EQ(runMismatch(b, a), "") << "pair " << i;
    }
    EXPECT_GT(cancelled, 100000);
}

// Any pair of the shapes of the binary128 arithmetic shortcut's own checks with both
// operands in binary128, as a run of sums has them, added and subtracted.
TEST(SumInRunSweep, PairsOfEveryShapeAgreeWithTheUnpackedSum)
{
    std::mt19937_64 random(32);
    for (QuadShape shape : allQuadShapes) {
        if (shape == QuadShape::doubleArgument)
            continue;
        for (int i = 0; i < 20000; ++i) {
            QuadPair pair = randomPair(shape, Op::add, random);
            for (__float128 b : {pair.b.flt128, -pair.b.flt128}) {
                ASSERT_EQ(runMismatch(pair.a, b), "") << nameOf(shape) << " pair " << i;
                ASSERT_EQ(runMismatch(b, pair.a), "") << nameOf(shape) << " pair " << i;
            }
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
        int exponent = nearTheMiddle ? QuadFormat::exponentBias + uniform(random, -8200, 8200)
                                     : uniform(random, 0, QuadFormat::infinityExponent);
        UInt128 fraction = randomFraction(random);
        if (i % 4 == 0) {  // an odd 57-bit significand times 2^56
            fraction = (uniformBits(random) & QuadFormat::fractionMask) >> 56 << 56 | UInt128{1} << 56;
            ties += fraction >= (UInt128{0x6a09e667f3bcd} << 60);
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
