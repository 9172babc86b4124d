// The rung of the accumulation ladder for a chunk of doubles whose squares
// are exact in double, with a double sum and a binary128 sum of squares.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

#include "number/internal/fpflags.h"
#include "number/number.h"
#include "number/shortcuts/accumulation_steps.h"
#include "number/shortcuts/page_ahead.h"

namespace number_internal {

namespace {

// Steps with a double sum, a binary128 sum of squares and squares exact in
// double, from flags as clean as `cleared`, with the squares summed in double and added to the sum of squares
// once at the end: the same sums as one step after another where that
// addedExactly. For data of integers, whose squares need a binary128 sum
// once it passes 2^53, that is one binary128 addition a chunk in place of one
// a value (accumulate_bench, accumulation/routine_integers). Returns how many
// steps it took, the sums moved on past them; none where the flags or the
// last addition say otherwise.
std::size_t stepsWithSquaresExactInDouble(std::span<Number> chunk, Sums<PREC::DOUBLE, PREC::FLT128>& sums,
                                          fpflags::State cleared)
{
    fpflags::dropRaisedSince(cleared);
    double total = sums.total;
    double partial = 0;
    fpflags::opaque(total);
    fpflags::opaque(partial);
    int lowestSquareBit = noLowestBit;
    std::size_t stepped = 0;
    for (Number& x : chunk) {
        prefetchAPageAhead(&x);
        if (x.prec != PREC::DOUBLE)
            break;
        double value = x.dbl;
        SquareOfDouble square = squareOfDouble(value);
        if (square.kind != DoubleSquare::exact)
            break;
        total += value;
        partial += value * value;
        lowestSquareBit = std::min(lowestSquareBit, square.lowestBit);
        ++stepped;
    }
    fpflags::opaque(total);
    fpflags::opaque(partial);
    Value totalOfSquares;
    if (stepped == 0 || raisedAny() || !addedExactly(sums.totalOfSquares, partial, lowestSquareBit, totalOfSquares))
        return 0;
    sums = {total, totalOfSquares};
    return stepped;
}

}  // namespace

}  // namespace number_internal
