// The second look's sums on integers against the binary128 arithmetic and
// the accumulation they stand in for: bit for bit wherever they answer.
#include "profiler/one_binade_deviations.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <quadmath.h>

#include "number/add_values_and_squares.h"
#include "profiler/rounded_square_sum.h"
#include "reference/number_values.h"

namespace {

using Bits = unsigned __int128;

Bits bitsOf(__float128 x)
{
    return std::bit_cast<Bits>(x);
}

// A random integer of `length` bits, 1 ≤ length < 128.
Bits randomBits(std::mt19937_64& random, int length)
{
    const Bits all = (Bits{random()} << 64) | random();
    return (all & ((Bits{1} << length) - 1)) | (Bits{1} << (length - 1));
}

__float128 fromWide(WideFloat wide)
{
    return wide.significand == 0 ? 0 : ldexpq(static_cast<__float128>(wide.significand), wide.exponent);
}

// sum += x * x in binary128, the reference of both routes of the squares.
void addSquare(__float128& sum, Bits magnitude, int scale)
{
    const __float128 x = ldexpq(static_cast<__float128>(magnitude), scale);
    sum += x * x;
}

TEST(RoundedSquareSum, OneStepIsTheArithmetics)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        const int scale = static_cast<int>(random() % 200) - 100;
        const Bits magnitude = randomBits(random, 1 + static_cast<int>(random() % 111));
        WideFloat sum{};
        __float128 expected = 0;
        if (random() % 8 != 0) {
            // Sums below, near and far above the square.
            sum = {randomBits(random, 113), 2 * scale + static_cast<int>(random() % 400) - 150};
            if (random() % 4 == 0)
                sum.significand &= ~((Bits{1} << (random() % 100)) - 1);  // trailing zeros, for ties
            expected = fromWide(sum);
        }
        addSquare(expected, magnitude, scale);
        addRoundedSquare(sum, magnitude, scale);
        ASSERT_TRUE(bitsOf(fromWide(sum)) == bitsOf(expected)) << i;
    }
}

// Long sums of squares of like magnitudes, where the route of SquareSum takes
// most steps, and of short integers, whose squares are exact and whose sums
// meet midpoints.
TEST(RoundedSquareSum, LongSumsAreTheArithmetics)
{
    std::mt19937_64 random(11);
    for (int length : {1, 8, 20, 56, 57, 90, 111}) {
        for (int scale : {-93, 0, 40}) {
            __float128 expected = 0;
            SquareSum sum({}, scale);
            Bits significand = 0;
            for (int i = 0; i < 100000; ++i) {
                const Bits magnitude = randomBits(random, 1 + static_cast<int>(random() % length));
                addSquare(expected, magnitude, scale);
                significand = sum.add(significand, magnitude);
            }
            EXPECT_TRUE(bitsOf(fromWide(sum.sum(significand))) == bitsOf(expected)) << length << " " << scale;
        }
    }
}

// Sums whose last place lies just far enough above the squares' own last
// place for the route (where about one square in 2^12 lands near a midpoint
// of the sum's last place, within the reach of its own rounding), and exact
// squares that land on a midpoint: ties to even.
TEST(RoundedSquareSum, SumsNearMidpointsAreTheArithmetics)
{
    std::mt19937_64 random(13);
    const int scale = -50;
    for (int length : {60, 70, 90, 111}) {
        // Many short sums, each from a start whose last place keeps that distance.
        for (int run = 0; run < 100; ++run) {
            const WideFloat start{randomBits(random, 113), 2 * scale + 2 * length - 101};
            __float128 expected = fromWide(start);
            SquareSum sum(start, scale);
            Bits significand = start.significand;
            for (int i = 0; i < 2000; ++i) {
                const Bits magnitude = randomBits(random, length);
                addSquare(expected, magnitude, scale);
                significand = sum.add(significand, magnitude);
            }
            ASSERT_TRUE(bitsOf(fromWide(sum.sum(significand))) == bitsOf(expected)) << length << " " << run;
        }
    }
    for (int lastPlace : {31, 41, 61}) {
        const WideFloat start{randomBits(random, 113), 2 * scale + lastPlace};
        __float128 expected = fromWide(start);
        SquareSum sum(start, scale);
        Bits significand = start.significand;
        for (int i = 0; i < 2000; ++i) {
            const Bits magnitude = (randomBits(random, 8) | 1) << ((lastPlace - 1) / 2);  // a square of half a place
            addSquare(expected, magnitude, scale);
            significand = sum.add(significand, magnitude);
        }
        EXPECT_TRUE(bitsOf(fromWide(sum.sum(significand))) == bitsOf(expected)) << lastPlace;
    }
}

struct Accumulated {
    Number sum{0.0};
    Number sumOfSquares{0.0};
    bool allEqual = true;
};

// What the second look's general code does with a block: each deviation
// exact, in the mode the subtraction gives it, summed by the accumulation.
void addInGeneral(const std::vector<Number>& values, __float128 center, __float128 first, Accumulated& sums)
{
    std::vector<Number> deviations;
    for (const Number& x : values) {
        if (x.prec == PREC::DOUBLE && static_cast<__float128>(static_cast<double>(center)) == center)
            deviations.emplace_back(x.dbl - static_cast<double>(center));
        else
            deviations.emplace_back(valueOf(x) - center);
        sums.allEqual = sums.allEqual && valueOf(x) == first;
    }
    addValuesAndSquares(deviations, sums.sum, sums.sumOfSquares);
}

void expectSameSums(const Accumulated& general, const Accumulated& integers)
{
    EXPECT_TRUE(bitsOf(valueOf(general.sum)) == bitsOf(valueOf(integers.sum)));
    EXPECT_TRUE(bitsOf(valueOf(general.sumOfSquares)) == bitsOf(valueOf(integers.sumOfSquares)));
    EXPECT_EQ(general.allEqual, integers.allEqual);
}

// Blocks of values of the center's binade, up to `spread` bits of its last
// place away from it, in binary128 or as doubles.
std::vector<Number> randomBlock(std::mt19937_64& random, __float128 center, int spread, bool doubles, std::size_t size)
{
    std::vector<Number> values;
    const Bits centerBits = bitsOf(center);
    const int shift = doubles ? 60 : 0;
    while (values.size() < size) {
        const Bits offset = randomBits(random, 1 + static_cast<int>(random() % spread)) << shift;
        const Bits bits = random() % 2 != 0 ? centerBits + offset : centerBits - offset;
        if (bits >> 112 != centerBits >> 112)
            continue;
        const __float128 x = std::bit_cast<__float128>(bits);
        values.push_back(doubles ? Number(static_cast<double>(x)) : Number(x));
    }
    return values;
}

TEST(OneBinadeDeviations, BlocksAreTheAccumulationsOfTheDeviations)
{
    std::mt19937_64 random(5);
    struct Case {
        __float128 center;
        int spread;
        bool doubles;
        bool alwaysTaken;  // else the deviations may be too wide for the bound on the partial sums
    };
    const Case cases[] = {
        {1000000.2Q, 90, false, true},            // readings: 1000000.1 or .3
        {1735689600.25Q, 82, false, true},        // Unix times with milliseconds
        {-1735689600.25Q, 82, false, true},       // a negative offset
        {ldexpq(1, 112) + 500, 10, false, true},  // integers near 2^112
        {100000004.0Q, 4, true, true},            // integers whose squares are beyond 2^53
        {ldexpq(1, 62) + ldexpq(1, 20), 20, true, true},
        {-3.0Q, 52, true, false},  // doubles over the whole binade
        {1e-300Q, 100, false, false},
    };
    for (const Case& c : cases) {
        Accumulated general;
        Accumulated integers;
        const std::size_t sizes[] = {1, 16384, 777, 16384, 3};
        bool firstBlock = true;
        __float128 first = 0;
        for (std::size_t size : sizes) {
            std::vector<Number> values = randomBlock(random, c.center, c.spread, c.doubles, size);
            if (firstBlock)
                first = valueOf(values[0]);
            firstBlock = false;
            addInGeneral(values, c.center, first, general);
            const bool taken =
                addOneBinadeDeviations(values, c.center, first, integers.sum, integers.sumOfSquares, integers.allEqual);
            if (!taken)
                addInGeneral(values, c.center, first, integers);  // as the second look does
            EXPECT_TRUE(taken || !c.alwaysTaken) << static_cast<double>(c.center);
            expectSameSums(general, integers);
        }
    }
}

TEST(OneBinadeDeviations, EqualValuesAreSeen)
{
    const __float128 value = 123.456Q;
    std::vector<Number> values(100, Number(value));
    Accumulated general;
    Accumulated integers;
    addInGeneral(values, value, value, general);
    ASSERT_TRUE(addOneBinadeDeviations(values, value, value, integers.sum, integers.sumOfSquares, integers.allEqual));
    expectSameSums(general, integers);
    EXPECT_TRUE(integers.allEqual);
}

// Declined blocks leave the sums as they were, for the general code.
TEST(OneBinadeDeviations, OtherBlocksAreLeftAlone)
{
    const __float128 center = 1000000.2Q;
    const std::vector<std::vector<Number>> blocks = {
        {Number(1000000.1Q), Number(-1000000.1Q)},                               // another sign
        {Number(1000000.1Q), Number(1048576.5Q)},                                // another binade
        {Number(1000000.1Q), Number(std::numeric_limits<double>::quiet_NaN())},  // not a number
        {Number(1000000.1Q), Number(std::numeric_limits<double>::infinity())},   // infinite
        {Number(1000000.1Q), Number(0.0)},                                       // zero
    };
    for (const std::vector<Number>& values : blocks) {
        Number sum(5.0Q);
        Number sumOfSquares(7.0Q);
        bool allEqual = true;
        EXPECT_FALSE(addOneBinadeDeviations(values, center, center, sum, sumOfSquares, allEqual));
        EXPECT_TRUE(sum.flt128 == 5 && sumOfSquares.flt128 == 7 && allEqual);
    }
    // A sum off the deviations' grid.
    Number sum(ldexpq(1, -200));
    Number sumOfSquares(0.0);
    bool allEqual = true;
    const std::vector<Number> values{Number(1000000.1Q)};
    EXPECT_FALSE(addOneBinadeDeviations(values, center, center, sum, sumOfSquares, allEqual));
}

}  // namespace
