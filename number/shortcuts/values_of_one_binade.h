// The rung of the accumulation ladder for a chunk of doubles of one binade,
// with a double sum and a binary128 sum of squares: their squares summed as
// integers.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "number/internal/binary_format.h"
#include "number/internal/fpflags.h"
#include "number/number.h"
#include "number/shortcuts/accumulation_steps.h"
#include "number/shortcuts/page_ahead.h"
#include "number/shortcuts/quad_unpacked.h"

namespace number_internal {

namespace {

// An integer times 2^scale, nonzero, as a binary128 value where it is one
// exactly; false where it has more significant bits than binary128 holds.
bool unpackExactly(UInt128 integer, int scale, quad::Unpacked& out)
{
    int lead = quad::leadingBit(integer);
    int excess = lead - QuadFormat::fractionBits;
    if (excess > 0 && (integer & ((UInt128{1} << excess) - 1)) != 0)
        return false;
    UInt128 significand = excess > 0 ? integer >> excess : integer << -excess;
    out = {false, QuadFormat::exponentBias + scale + lead, significand};
    return true;
}

// Where the double squares of a chunk round, as those of integers above
// 94906265 do, each takes the binary128 square and sum, some 80 instructions
// and a branch on the kind of square, which such data take at random. Within
// one binade x = m * 2^scale with a 53-bit integer m, so x * x is m^2 *
// 2^(2 scale), exact in a 64 x 64 -> 128-bit multiply: the squares of a chunk
// of one binade are summed as integers, exactly, and added to the sum of
// squares once, as the rung of squares exact in double does (squares_exact_in_double.h), where addedExactly says that
// the steps one by one leave the same. Rounding squares promote their values, as the binary128 retry of their product
// does. Returns how many steps it took, from flags as clean as `cleared`. Out of line: inlined into the ladder of
// double sums, it left the profiler's conversion of the interleaved data 15 % slower, a code layout effect measured on
// one AMD machine and not understood further.
[[gnu::noinline]] std::size_t stepsOfOneBinade(std::span<Number> chunk, Sums<PREC::DOUBLE, PREC::FLT128>& sums,
                                               fpflags::State cleared)
{
    fpflags::dropRaisedSince(cleared);
    static_assert(stepsBetweenLooks <= std::size_t{1} << (128 - 2 * DoubleFormat::significandBits),
                  "the integer sum of a chunk's squares must not wrap");
    chunk = chunk.first(std::min(chunk.size(), stepsBetweenLooks));
    if (chunk.empty() || chunk[0].prec != PREC::DOUBLE)
        return 0;
    std::uint64_t exponentField =
        DoubleFormat::bitsOf(chunk[0].dbl) >> DoubleFormat::fractionBits & DoubleFormat::infinityExponent;
    int scale = static_cast<int>(exponentField) - DoubleFormat::exponentBias - DoubleFormat::fractionBits;
    // Normal, with a square well inside the double range, like squareOfDouble's bounds.
    if (scale + DoubleFormat::fractionBits < -510 || scale + DoubleFormat::fractionBits > 510)
        return 0;
    double total = sums.total;
    fpflags::opaque(total);
    UInt128 partial = 0;
    std::uint64_t significands = 0;  // or-ed together: their lowest set bit is that of the lowest square
    // Where the squares round, listed without a branch on it: such data have
    // them at random, and a branch there took 4 ns a value.
    std::array<std::uint16_t, stepsBetweenLooks> rounding;
    std::size_t roundingCount = 0;
    std::size_t stepped = 0;
    for (Number& x : chunk) {
        prefetchAPageAhead(&x);
        std::uint64_t bits = DoubleFormat::bitsOf(x.dbl);
        if (x.prec != PREC::DOUBLE ||
            (bits >> DoubleFormat::fractionBits & DoubleFormat::infinityExponent) != exponentField)
            break;
        std::uint64_t significand = (bits & DoubleFormat::fractionMask) | DoubleFormat::implicitBit;
        partial += UInt128{significand} * significand;
        significands |= significand;
        total += x.dbl;
        rounding[roundingCount] = static_cast<std::uint16_t>(stepped);
        roundingCount += doubleSquare(x.dbl) == DoubleSquare::rounds;
        ++stepped;
    }
    fpflags::opaque(total);
    quad::Unpacked wide;
    Value totalOfSquares;
    if (stepped == 0 || raisedAny() || !unpackExactly(partial, 2 * scale, wide) ||
        !addedExactly(sums.totalOfSquares, wide, 2 * (scale + std::countr_zero(significands)), totalOfSquares))
        return 0;
    for (std::size_t i = 0; i < roundingCount; ++i)
        promoteInPlace(chunk[rounding[i]]);
    sums = {total, totalOfSquares};
    return stepped;
}

}  // namespace

}  // namespace number_internal
