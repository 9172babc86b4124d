#include "profiler/one_binade_deviations.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <quadmath.h>

#include "profiler/rounded_square_sum.h"
#include "profiler/value_blocks.h"

namespace {

using Bits = unsigned __int128;

constexpr int fractionBits = 112;
constexpr Bits fractionMask = (Bits{1} << fractionBits) - 1;
constexpr Bits implicitBit = Bits{1} << fractionBits;
constexpr Bits gridLimit = Bits{1} << 113;  // below it, a multiple of 2^scale is exact in binary128
constexpr int exponentBias = 16383;
constexpr int infinityExponent = 0x7fff;
// A center's exponent within it keeps the squares of a block and their sums
// over any count of values inside the normal range.
constexpr int largestCenterExponent = 8000;
// Up to it, the sums of the deviations' magnitudes and of the doubles' squares fit in 128 bits.
constexpr std::size_t largestBlock = std::size_t{1} << 14;
static_assert(valuesPerBlock <= largestBlock, "the replay's blocks would all take the general code");
constexpr int largestDoubleExponent = 1022;

constexpr int doubleFractionBits = 52;
constexpr std::uint64_t doubleFractionMask = (std::uint64_t{1} << doubleFractionBits) - 1;
constexpr int widening = fractionBits - doubleFractionBits;

int trailingZeros(Bits value)
{
    const auto low = static_cast<std::uint64_t>(value);
    return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<std::uint64_t>(value >> 64));
}

// Without a branch on the sign, which deviations from a mean take at random.
Bits magnitudeOf(__int128 k)
{
    const auto flips = static_cast<Bits>(k >> 127);  // all ones where negative
    return (static_cast<Bits>(k) ^ flips) - flips;
}

Bits bitsOf(__float128 x)
{
    return std::bit_cast<Bits>(x);
}

int exponentField(Bits bits)
{
    return static_cast<int>(bits >> fractionBits) & infinityExponent;
}

// The bits of a Number's binary128 value; a normal double's without the
// software conversion.
Bits quadBitsOf(const Number& x)
{
    if (x.prec != PREC::DOUBLE)
        return bitsOf(x.flt128);
    const auto bits = std::bit_cast<std::uint64_t>(x.dbl);
    const int exponent = static_cast<int>(bits >> doubleFractionBits) & 0x7ff;
    if (exponent == 0 || exponent == 0x7ff)
        return bitsOf(x.to_flt128());
    const Bits sign = Bits{bits >> 63} << 127;
    return sign | (Bits(exponent - 1023 + exponentBias) << fractionBits) |
           (Bits{bits & doubleFractionMask} << widening);
}

__float128 valueOf(const Number& x)
{
    return std::bit_cast<__float128>(quadBitsOf(x));
}

// A finite value as k · 2^scale with |k| < 2^113; false where it is not one.
bool onGrid(__float128 value, int scale, __int128& k)
{
    const Bits bits = bitsOf(value);
    const int field = exponentField(bits);
    if (field == infinityExponent)
        return false;
    const Bits significand = (bits & fractionMask) | (field != 0 ? implicitBit : 0);
    const int shift = std::max(field, 1) - exponentBias - fractionBits - scale;
    Bits magnitude = 0;
    if (significand == 0) {
        magnitude = 0;
    } else if (shift >= 0) {
        if (bitLength(significand) + shift > 113)
            return false;
        magnitude = significand << shift;
    } else {
        if (-shift >= 128 || (significand & ((Bits{1} << -shift) - 1)) != 0)
            return false;
        magnitude = significand >> -shift;
    }
    k = (bits >> 127) != 0 ? -static_cast<__int128>(magnitude) : static_cast<__int128>(magnitude);
    return true;
}

// The exponent of the lowest set bit of a finite nonzero value.
int lowestBit(__float128 value)
{
    const Bits bits = bitsOf(value);
    const int field = exponentField(bits);
    const Bits significand = (bits & fractionMask) | (field != 0 ? implicitBit : 0);
    return std::max(field, 1) - exponentBias - fractionBits + trailingZeros(significand);
}

bool toWide(__float128 value, WideFloat& wide)
{
    const Bits bits = bitsOf(value);
    const int field = exponentField(bits);
    if ((bits << 1) == 0) {
        wide = {};
        return true;
    }
    if ((bits >> 127) != 0 || field == 0 || field == infinityExponent)
        return false;
    wide = {(bits & fractionMask) | implicitBit, field - exponentBias - fractionBits};
    return true;
}

__float128 fromWide(WideFloat wide)
{
    if (wide.significand == 0)
        return 0;
    const Bits field = static_cast<Bits>(wide.exponent + exponentBias + fractionBits);
    return std::bit_cast<__float128>((field << fractionBits) | (wide.significand & fractionMask));
}

// What the partial sums of the deviations came to: their sum, and a bound on
// the magnitude of every partial sum (the sum of the magnitudes, or more).
struct DeviationTotals {
    __int128 total = 0;
    Bits magnitudes = 0;
};

// sum + Σk · 2^scale, where no partial sum rounds: each is a multiple of
// 2^scale below 2^113 of them in magnitude.
bool addedWithoutRounding(const Number& sum, const DeviationTotals& totals, int scale, __float128& grown)
{
    __int128 k = 0;
    if (!onGrid(valueOf(sum), scale, k) || totals.magnitudes >= gridLimit - magnitudeOf(k))
        return false;
    grown = ldexpq(static_cast<__float128>(k + totals.total), scale);
    return true;
}

// sumOfSquares + squares · 2^squareScale, where the squares' own lowest bit
// is at 2^lowestSquareBit and no partial sum rounds: all of them are
// multiples of the lower of the lowest bits, no larger than the last since no
// square is negative, and the last is below 2^113 of those.
bool squaresAddedExactly(__float128 sumOfSquares, Bits squares, int squareScale, int lowestSquareBit, __float128& grown)
{
    const int grid = sumOfSquares == 0 ? lowestSquareBit : std::min(lowestBit(sumOfSquares), lowestSquareBit);
    __int128 previous = 0;
    if (sumOfSquares < 0 || !onGrid(sumOfSquares, grid, previous))
        return false;
    const int shift = squareScale - grid;  // at least −2·(trailing zeros), which the squares have
    if (shift > 0 && bitLength(squares) + shift > 113)
        return false;
    const Bits added = shift >= 0 ? squares << shift : squares >> -shift;
    const Bits total = static_cast<Bits>(previous) + added;
    if (total >= gridLimit)
        return false;
    grown = ldexpq(static_cast<__float128>(total), grid);
    return true;
}

// Doubles of a double center's sign and binade: the deviations are integers
// of at most 52 bits, on the grid of the doubles, and their squares add up
// exactly in 128 bits over a block, which then tells whether the steps one by
// one would have left the same.
bool addDoubles(std::span<const Number> values, double center, int scale, std::uint64_t firstBits, Number& sum,
                Number& sumOfSquares, bool& allEqualToFirst)
{
    const auto centerBits = std::bit_cast<std::uint64_t>(center);
    const std::uint64_t binade = centerBits >> doubleFractionBits;
    const auto centerFraction = static_cast<std::int64_t>(centerBits & doubleFractionMask);
    DeviationTotals totals;
    Bits squares = 0;
    std::uint64_t magnitudes = 0;  // or-ed: the lowest set bit of any
    std::uint64_t differences = 0;
    for (const Number& x : values) {
        if (x.prec != PREC::DOUBLE)
            return false;
        const auto bits = std::bit_cast<std::uint64_t>(x.dbl);
        if (bits >> doubleFractionBits != binade)
            return false;
        const std::int64_t k = static_cast<std::int64_t>(bits & doubleFractionMask) - centerFraction;
        const auto flips = static_cast<std::uint64_t>(k >> 63);  // as magnitudeOf
        const std::uint64_t magnitude = (static_cast<std::uint64_t>(k) ^ flips) - flips;
        totals.total += k;
        totals.magnitudes += magnitude;
        squares += Bits{magnitude} * magnitude;
        magnitudes |= magnitude;
        differences |= bits ^ firstBits;
    }
    if (std::signbit(center))
        totals.total = -totals.total;  // the significands' difference is |x| − |center|
    __float128 newSum = 0;
    __float128 newSumOfSquares = valueOf(sumOfSquares);
    if (!addedWithoutRounding(sum, totals, scale, newSum))
        return false;
    if (magnitudes != 0 && !squaresAddedExactly(valueOf(sumOfSquares), squares, 2 * scale,
                                                2 * (scale + std::countr_zero(magnitudes)), newSumOfSquares))
        return false;
    sum = Number(newSum);
    sumOfSquares = Number(newSumOfSquares);
    allEqualToFirst = allEqualToFirst && differences == 0;
    return true;
}

struct QuadBlock {
    bool taken = false;
    DeviationTotals totals{};
    bool allEqualToFirst = false;
};

// The deviations of a block of binary128 values and the sum of their
// squares, in one loop whose sums stay in registers; not taken where a value
// has another sign or binade than the center. Whether the values equal the
// first is looked at only where that is still open.
template <bool lookForEqualValues>
QuadBlock addQuads(std::span<const Number> values, Bits centerBits, Bits firstBits, SquareSum& squares,
                   Bits& squaresSignificand)
{
    const Bits binade = centerBits >> fractionBits;
    const auto centerFraction = static_cast<__int128>(centerBits & fractionMask);
    __int128 total = 0;
    std::uint64_t highMagnitudes = 0;  // or-ed: the largest magnitude is below 2^(64 + their bit length)
    Bits differences = 0;
    Bits significand = squaresSignificand;
    for (const Number& x : values) {
        const Bits bits = quadBitsOf(x);
        if (bits >> fractionBits != binade)
            return {};
        const __int128 k = static_cast<__int128>(bits & fractionMask) - centerFraction;
        const Bits magnitude = magnitudeOf(k);
        total += k;
        highMagnitudes |= static_cast<std::uint64_t>(magnitude >> 64);
        if constexpr (lookForEqualValues)
            differences |= bits ^ firstBits;
        if (magnitude != 0)
            significand = squares.add(significand, magnitude);
    }
    squaresSignificand = significand;
    const Bits largest = Bits{1} << (64 + bitLength(highMagnitudes));
    // The significands' difference is |x| − |center|.
    const __int128 signedTotal = (centerBits >> 127) != 0 ? -total : total;
    return {true, {signedTotal, largest * values.size()}, lookForEqualValues && differences == 0};
}

}  // namespace

bool addOneBinadeDeviations(std::span<const Number> values, __float128 center, __float128 first, Number& sum,
                            Number& sumOfSquares, bool& allEqualToFirst)
{
    const Bits centerBits = bitsOf(center);
    const int field = exponentField(centerBits);
    if (values.size() > largestBlock || field == 0 || field == infinityExponent ||
        std::abs(field - exponentBias) > largestCenterExponent)
        return false;
    const int scale = field - exponentBias - fractionBits;
    if ((centerBits & ((Bits{1} << widening) - 1)) == 0 && std::abs(field - exponentBias) <= largestDoubleExponent) {
        const double firstDouble = static_cast<double>(first);
        // A first value that no double equals differs from every double.
        const std::uint64_t firstBits =
            static_cast<__float128>(firstDouble) == first ? std::bit_cast<std::uint64_t>(firstDouble) : ~0ull;
        if (addDoubles(values, static_cast<double>(center), scale + widening, firstBits, sum, sumOfSquares,
                       allEqualToFirst))
            return true;
    }
    WideFloat previousSquares;
    if (!toWide(valueOf(sumOfSquares), previousSquares))
        return false;
    SquareSum squares(previousSquares, scale);
    Bits squaresSignificand = previousSquares.significand;
    const Bits firstBits = bitsOf(first);
    QuadBlock block = allEqualToFirst ? addQuads<true>(values, centerBits, firstBits, squares, squaresSignificand)
                                      : addQuads<false>(values, centerBits, firstBits, squares, squaresSignificand);
    __float128 newSum = 0;
    if (!block.taken || !addedWithoutRounding(sum, block.totals, scale, newSum))
        return false;
    sum = Number(newSum);
    sumOfSquares = Number(fromWide(squares.sum(squaresSignificand)));
    allEqualToFirst = allEqualToFirst && block.allEqualToFirst;
    return true;
}
