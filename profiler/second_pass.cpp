#include "profiler/second_pass.h"

#include <algorithm>
#include <span>
#include <vector>

#include <quadmath.h>

#include "number/add_values_and_squares.h"

namespace {

__float128 valueOf(const Number& x)
{
    return x.prec == PREC::DOUBLE ? x.to_flt128() : x.flt128;
}

// The power of two the values are scaled by: 2^0 while Σd², which is at most
// 4·N·Σx² for a mean among the values, and (Σd)² cannot overflow; otherwise
// one that brings the largest binary128 value to 2^8128, where N of its
// squares still fit.
int scaleExponent(__float128 sumOfSquares, std::uint64_t count)
{
    const __float128 n = static_cast<__float128>(count);
    return finiteq(4 * n * n * sumOfSquares) ? 0 : -8256;
}

struct Deviations {
    __float128 center;  // the mean, scaled, or 0 where the first pass's mean is not finite
    int exponent;
    std::vector<Number> block;
    Number sum{0.0};
    Number sumOfSquares{0.0};
    bool finite = true;
    bool started = false;
    bool allEqual = true;
    __float128 first = 0;

    void take(std::span<const Number> values)
    {
        block.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const __float128 x = valueOf(values[i]);
            if (!started) {
                first = x;
                started = true;
            }
            finite = finite && finiteq(x);
            allEqual = allEqual && x == first;
            block[i] = Number((exponent == 0 ? x : ldexpq(x, exponent)) - center);
        }
        if (finite)
            addValuesAndSquares(block, sum, sumOfSquares);
    }
};

}  // namespace

std::optional<Number> secondPassStddev(const ValueReplay& replay, const Number& mean, const Number& sumOfSquares,
                                       std::uint64_t count)
{
    const __float128 m = valueOf(mean);
    const int exponent = scaleExponent(valueOf(sumOfSquares), count);
    Deviations deviations{finiteq(m) ? ldexpq(m, exponent) : 0, exponent, {}};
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
