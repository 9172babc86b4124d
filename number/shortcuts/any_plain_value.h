// The rung of the accumulation ladder for one value whose operations stay
// plain, with sums of any mode that a run takes: the unpacked binary128
// arithmetic of quad_unpacked.h, which takes the values near the ends of the
// exponent range that the packed routes leave.
#pragma once

#include <cstddef>
#include <span>

#include "number/number.h"
#include "number/shortcuts/accumulation_steps.h"

namespace number_internal {

namespace {

// One step on the unpacked route, for a value that the packed routes leave:
// taken where its operations stay plain. Returns 1 where it took the value.
template <PREC squaresMode>
std::size_t stepAnyPlainValue(Number& x, Sums<PREC::DOUBLE, squaresMode>& sums)
{
    if (!canStartRunningSum(sums.total))
        return 0;
    if constexpr (squaresMode == PREC::DOUBLE) {
        if (!canStartRunningSum(sums.totalOfSquares))
            return 0;
    }
    return doubleStepsUntilOneRaises<Route::unpacked>(std::span<Number>(&x, 1), sums);
}
std::size_t stepAnyPlainValue(Number& x, Sums<PREC::FLT128, PREC::FLT128>& sums)
{
    return quadStep<Route::unpacked>(x, sums) ? 1 : 0;
}

}  // namespace

}  // namespace number_internal
