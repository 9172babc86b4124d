// The second look's own subtraction against the binary128 arithmetic: bit
// for bit wherever it answers, and no answer where it must leave the pair.
#include "profiler/same_binade_difference.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>
#include <quadmath.h>

namespace {

using Bits = unsigned __int128;

__float128 fromBits(Bits bits)
{
    return std::bit_cast<__float128>(bits);
}

Bits bitsOf(__float128 x)
{
    return std::bit_cast<Bits>(x);
}

// A value with the given sign and exponent field and a random fraction.
__float128 randomValue(std::mt19937_64& random, bool negative, int exponent)
{
    const Bits fraction = ((Bits{random()} << 64) | random()) & ((Bits{1} << 112) - 1);
    return fromBits((Bits{negative} << 127) | (Bits(exponent) << 112) | fraction);
}

void expectArithmetic(__float128 x, __float128 c)
{
    __float128 difference = 7;
    ASSERT_TRUE(sameBinadeDifference(x, c, difference));
    EXPECT_TRUE(bitsOf(difference) == bitsOf(x - c));
}

TEST(SameBinadeDifference, GivesTheArithmeticsBitsForRandomPairs)
{
    std::mt19937_64 random(30);
    for (int i = 0; i < 200000; ++i) {
        const bool negative = (random() & 1) != 0;
        const int exponent = static_cast<int>(random() % 0x7ffe) + 1;
        const __float128 x = randomValue(random, negative, exponent);
        __float128 c = randomValue(random, negative, exponent);
        if (random() % 4 == 0)  // close pairs, whose difference is short
            c = fromBits(bitsOf(x) ^ (Bits{random()} & ((Bits{1} << (random() % 64)) - 1)));
        __float128 difference;
        if (sameBinadeDifference(x, c, difference))
            EXPECT_TRUE(bitsOf(difference) == bitsOf(x - c));
        else
            EXPECT_LT(fabsq(x - c), FLT128_MIN) << "declined only below the normal range";
    }
}

TEST(SameBinadeDifference, GivesTheArithmeticsBitsAtTheEdges)
{
    const __float128 one = 1;
    const __float128 below2 = fromBits(bitsOf(2.0Q) - 1);
    expectArithmetic(one, one);     // +0
    expectArithmetic(-one, -one);   // +0 as well
    expectArithmetic(below2, one);  // the whole binade
    expectArithmetic(one, below2);
    expectArithmetic(-below2, -one);
    expectArithmetic(fromBits(bitsOf(one) + 1), one);  // one unit of the last place
    expectArithmetic(FLT128_MAX, fromBits(bitsOf(FLT128_MAX) - 12345));
    expectArithmetic(fromBits((Bits{200} << 112) + 5), fromBits(Bits{200} << 112));  // low, still normal
}

TEST(SameBinadeDifference, LeavesOtherPairsToTheArithmetic)
{
    const __float128 inf = std::numeric_limits<double>::infinity();
    const __float128 nan = std::numeric_limits<double>::quiet_NaN();
    __float128 difference = 7;
    for (const auto& [x, c] : {std::pair<__float128, __float128>{1, 2},  // two binades
                               {1, -1},                                  // two signs
                               {0, 0},
                               {inf, inf},
                               {nan, 1},
                               {FLT128_DENORM_MIN, FLT128_DENORM_MIN},
                               {fromBits(bitsOf(FLT128_MIN) + 1), FLT128_MIN}}) {  // below the normal range
        EXPECT_FALSE(sameBinadeDifference(x, c, difference));
        EXPECT_TRUE(difference == 7) << "left untouched";
    }
}

}  // namespace
