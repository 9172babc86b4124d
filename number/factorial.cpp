// Factorial: a descending product for counts, gamma(x + 1) for the rest.
#include <cfenv>
#include <cstdint>
#include <limits>

#include "number/internal/format_functions.h"
#include "number/internal/operation.h"

using namespace number_internal;

namespace {

// Counts beyond 32 bits are clamped and flagged as an invalid operation.
template <class T>
std::uint32_t countOf(T nearest)
{
    if (nearest >= T(4294967296.0)) {
        std::feraiseexcept(FE_INVALID);
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(nearest);
}

// Once the product is +infinity no later factor changes it or the flags, so
// even the largest count ends after a few hundred factors.
template <class T>
T descendingProduct(std::uint32_t n)
{
    T product = 1;
    for (; n > 1; --n) {
        product = product * T(n);
        if (formats::isInfinite(product))
            break;
    }
    return product;
}

// The reflection would divide by sin(k * pi), which is zero in floating point
// only for k = 0; every negative integer is a pole all the same. A real
// division by zero raises the flag that reports it.
template <class T>
T pole()
{
    T one = 1;
    T zero = 0;
    fpflags::opaque(one);
    fpflags::opaque(zero);
    return one / zero;
}

// Whether x lies within the rounding tolerance of `nearest`, its rounding.
// The snap leaves an infinity as it is, equal to its rounding, yet no count.
// It runs first for every x, so the flags it raises (invalid for an
// infinity's distance) are part of every outcome.
template <class T>
bool isNearInteger(T x, T nearest)
{
    return formats::snappedToInteger(x) == nearest && !formats::isInfinite(x);
}

template <class T>
T factorialOf(T x)
{
    T nearest = formats::nearestInteger(x);
    bool nearInteger = isNearInteger(x, nearest);
    if (x >= 0 && nearInteger)
        return descendingProduct<T>(countOf(nearest));
    if (nearInteger && nearest <= -1)
        return pole<T>();
    return formats::gamma(x + 1);
}

template <class T>
Number factorialNumber(T x)
{
    beginOperation();
    fpflags::opaque(x);
    return finishOperation(factorialOf(x));
}

}  // namespace

Number Number::factorial() const
{
    return prec == PREC::DOUBLE ? factorialNumber(dbl) : factorialNumber(flt128);
}
