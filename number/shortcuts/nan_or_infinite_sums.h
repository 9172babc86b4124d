// The rung of the accumulation ladder for binary128 sums that are NaNs or
// infinities, which finite values leave as they are.
#pragma once

#include <cstddef>
#include <span>

#include "number/internal/binary_format.h"
#include "number/number.h"
#include "number/shortcuts/accumulation_steps.h"
#include "number/shortcuts/quad_packed.h"

namespace number_internal {

namespace {

// A binary128 NaN or infinity that adding a finite value leaves as it is:
// the arithmetic returns the quiet NaN operand, or the infinity, and raises
// nothing. The sum of squares must not be -infinity, which a square of
// +infinity would turn into a NaN.
bool absorbsFiniteValues(Value sum)
{
    constexpr quad::packed::Word quietBit = quad::packed::Word{1} << (quad::packed::highFractionBits - 1);
    bool isInfinity = (sum.high & quad::packed::highFractionMask) == 0 && sum.low == 0;
    return quad::packed::exponentOf(sum) == QuadFormat::infinityExponent && (isInfinity || (sum.high & quietBit) != 0);
}

// Sums that are NaNs or infinities in binary128 stay so for every finite
// value, which is only promoted. Returns how many values it took.
std::size_t stepsIntoNanOrInfiniteSums(std::span<Number> values, const Number& sum, const Number& sumOfSquares)
{
    if (sum.prec != PREC::FLT128 || sumOfSquares.prec != PREC::FLT128)
        return 0;
    Value total = quad::packed::fromQuad(sum.flt128);
    Value totalOfSquares = quad::packed::fromQuad(sumOfSquares.flt128);
    if (!absorbsFiniteValues(total) || !absorbsFiniteValues(totalOfSquares) || isNegative(totalOfSquares))
        return 0;
    std::size_t taken = 0;
    for (Number& x : values) {
        promoteInPlace(x);
        if (quad::packed::exponentOf(quad::packed::fromQuad(x.flt128)) == QuadFormat::infinityExponent)
            break;
        ++taken;
    }
    return taken;
}

}  // namespace

}  // namespace number_internal
