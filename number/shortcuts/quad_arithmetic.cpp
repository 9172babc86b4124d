/*
 * Unpacks both operands, adds or multiplies them as integers and packs the rounded result, or
 * returns empty when a step declines.
 */
#include "number/shortcuts/quad_arithmetic.h"

#include "number/internal/binary_format.h"
#include "number/internal/quad_bits.h"
#include "number/shortcuts/enabled.h"
#include "number/shortcuts/quad_unpacked.h"

namespace number_internal {

std::optional<__float128> sumIfPlain(__float128 a, __float128 b)
{
    if constexpr (!shortcutsEnabled)
        return std::nullopt;
    quad::Unpacked x, y, sum;
    // An exact zero, as from 1 + -1, also ends here, its sign undecided.
    if (!quad::unpack(a, x) || !quad::unpack(b, y) || !quad::add(x, y, sum))
        return std::nullopt;
    return quad::pack(sum);
}

std::optional<__float128> differenceIfPlain(__float128 a, __float128 b)
{
    // Flipping the sign bit of b is exact, so the sum's single rounding suffices.
    return sumIfPlain(a, quadFromBits(QuadFormat::bitsOf(b) ^ QuadFormat::signBit));
}

std::optional<__float128> productIfPlain(__float128 a, __float128 b)
{
    if constexpr (!shortcutsEnabled)
        return std::nullopt;
    quad::Unpacked x, y, product;
    // The product's exponent is checked after rounding, which can raise it by one.
    if (!quad::unpack(a, x) || !quad::unpack(b, y) || !quad::multiply(x, y, product))
        return std::nullopt;
    return quad::pack(product);
}

}  // namespace number_internal
