#include "profiler/second_pass.h"

#include <cmath>
#include <span>
#include <vector>

#include <quadmath.h>

#include "number/add_values_and_squares.h"
#include "profiler/number_value.h"
#include "profiler/one_binade_deviations.h"
#include "profiler/same_binade_difference.h"

namespace {

// The power of two the values are scaled by: 2^0 while Σd², which is at most
// 4·N·Σx² for a mean among the values, and (Σd)² cannot overflow; otherwise
// one that brings the largest binary128 value to 2^8128, where N of its
// squares still fit.
int scaleExponent(__float128 sumOfSquares, std::uint64_t count)
{
    const __float128 n = static_cast<__float128>(count);
    return finiteq(4 * n * n * sumOfSquares) ? 0 : -8256;
}

// Whether x − c is exact in double: operands of one sign within a factor of
// two of each other (Sterbenz), or a zero.
bool subtractsExactly(double x, double c)
{
    const double a = std::fabs(x);
    const double b = std::fabs(c);
    return a == 0 || b == 0 || (std::signbit(x) == std::signbit(c) && a >= 0.5 * b && a <= 2 * b);
}

struct Deviations {
    // The mean, scaled, or 0 where the first pass's mean is not finite; where
    // every value is a double, a double next to the mean (doubleNextToMean),
    // so that the deviations of values within a factor of two of it are
    // exact doubles, for which the accumulation takes its fast routes.
    __float128 center;
    int exponent;
    bool doubleCenter;
    double centerDouble = static_cast<double>(center);
    std::vector<Number> block{};
    Number sum{0.0};
    Number sumOfSquares{0.0};
    bool finite = true;
    bool started = false;
    bool allEqual = true;
    __float128 first = 0;
    bool firstIsDouble = false;  // then firstDouble is its value
    double firstDouble = 0;

    Number deviation(const Number& value) const
    {
        if (doubleCenter && value.prec == PREC::DOUBLE && subtractsExactly(value.dbl, centerDouble))
            return Number(value.dbl - centerDouble);
        const __float128 x = valueOf(value);
        __float128 difference;
        if (exponent == 0 && sameBinadeDifference(x, center, difference))
            return Number(difference);
        return Number((exponent == 0 ? x : ldexpq(x, exponent)) - center);
    }

    void take(std::span<const Number> values)
    {
        if (!values.empty() && !started) {
            first = valueOf(values[0]);
            firstDouble = static_cast<double>(first);
            firstIsDouble = static_cast<__float128>(firstDouble) == first;
            started = true;
        }
        // The same sums on integers, where the block allows it: the steps
        // below cost some 20 ns a value in the software arithmetic.
        if (finite && exponent == 0 && addOneBinadeDeviations(values, center, first, sum, sumOfSquares, allEqual))
            return;
        block.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const Number& value = values[i];
            if (value.prec == PREC::DOUBLE) {
                finite = finite && std::isfinite(value.dbl);
                allEqual = allEqual && firstIsDouble && value.dbl == firstDouble;
            } else {
                finite = finite && finiteq(value.flt128);
                allEqual = allEqual && value.flt128 == first;
            }
            block[i] = deviation(value);
        }
        if (finite)
            addValuesAndSquares(block, sum, sumOfSquares);
    }
};

// A double next to the mean m of doubles: the multiple of 2^k nearest m, with
// 2^k the largest power of two within the least root-mean-square deviation,
// lies within half that deviation of m, which adds at most a quarter to
// Σ(x − center)², and leaves integers, say, deviations that are small
// integers. Where 2^k is finer than the doubles near m, or no least
// deviation is known, the double nearest m: no value lies closer to m.
double doubleNextToMean(__float128 m, __float128 leastDifference, std::uint64_t count)
{
    const double nearest = static_cast<double>(m);
    const __float128 spread = sqrtq(leastDifference / static_cast<__float128>(count));
    if (!(spread > 0) || !finiteq(spread))
        return nearest;
    const int k = ilogbq(spread);
    if (nearest != 0 && k < std::ilogb(nearest) - 52)
        return nearest;
    const __float128 step = ldexpq(1, k);
    return static_cast<double>(roundq(m / step) * step);
}

}  // namespace

std::optional<Number> secondPassStddev(const ValueReplay& replay, const FirstPass& firstPass)
{
    const std::uint64_t count = firstPass.terms.count;
    const __float128 m = valueOf(firstPass.terms.mean);
    const int exponent = scaleExponent(valueOf(firstPass.terms.sumOfSquares), count);
    const bool doubleCenter = firstPass.terms.sum.prec == PREC::DOUBLE && exponent == 0 && finiteq(m);
    const __float128 center = !finiteq(m)    ? 0
                              : doubleCenter ? doubleNextToMean(m, firstPass.leastDifference, count)
                                             : ldexpq(m, exponent);
    Deviations deviations{center, exponent, doubleCenter};
    replay([&deviations](std::span<const Number> values) { deviations.take(values); });
    if (!deviations.finite)
        return std::nullopt;
    if (deviations.allEqual)
        return Number(0.0).pow(Number(0.5));
    const __float128 n = static_cast<__float128>(count);
    const __float128 s = valueOf(deviations.sum);
    // Σd² ≥ (Σd)²/N; a difference below 0 is the rounding of values all but equal.
    const __float128 variance = fmaxq(0, (valueOf(deviations.sumOfSquares) - s * (s / n)) / (n - 1));
    const Number root = Number(variance).pow(Number(0.5));
    return exponent == 0 ? root : Number(ldexpq(root.flt128, -exponent));
}
