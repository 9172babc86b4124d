#include "profiler/one_pass_bound.h"

#include <quadmath.h>

#include "profiler/number_value.h"

namespace {

bool inBinary128(const Number& x)
{
    return x.prec == PREC::FLT128;
}

// Whether no step of either sum rounded, although they are in binary128: the
// values are integers and the computed Σx² is below 2^113, where every
// integer is a binary128 number. No square or partial sum of squares can
// then have reached 2^113: each is a sum of non-negative terms, and rounding
// to nearest never takes a sum below a term of it, so one at 2^113 or above
// would have kept every later one there. So every square and partial sum of
// squares is an integer below 2^113, held exactly, and no step rounded.
// Every partial sum of Σx is an integer of magnitude at most Σ|x| ≤ Σx²
// (|x| ≤ x² for an integer), below 2^113 too, so exact as well.
bool sumsAreExact(const OnePassTerms& t)
{
    return t.integerValues && valueOf(t.sumOfSquares) < 0x1p113Q;
}

// A bound on how far the formula's difference Σx² − N·mean² lies from the
// exact Σ(x − mean)². A double sum or step is exact (the arithmetic moves to
// binary128 instead of rounding in double), and so are the sums of
// sumsAreExact; other binary128 ones round by at most u = 2^-113 of their
// value each:
// - Σx² in binary128: N squares and N − 1 additions of terms that are never
//   negative, each partial sum at most Σx², so at most N·u·Σx²;
// - Σx in binary128: N − 1 additions, each partial sum at most √(N·Σx²) by
//   Cauchy-Schwarz, so at most (N − 1)·u·√(N·Σx²), which N·mean² doubles and
//   multiplies by |mean|;
// - the formula's own steps: the mean (twice in N·mean²), the two products and
//   the difference, each u of at most Σx² (N·mean² ≤ Σx²), with one more for
//   the quotient by N − 1.
// Squares that underflow lose up to the smallest subnormal each. The factor
// covers the terms of second order in u and the bound's own rounding.
__float128 differenceErrorBound(const OnePassTerms& t)
{
    const __float128 n = static_cast<__float128>(t.count);
    const __float128 squares = valueOf(t.sumOfSquares) + n * FLT128_DENORM_MIN;
    const bool exactSums = sumsAreExact(t);
    __float128 bound = 0;
    if (inBinary128(t.sumOfSquares) && !exactSums)
        bound += n * squares;
    if (inBinary128(t.sum) && !exactSums)
        bound += 2 * (n - 1) * fabsq(valueOf(t.mean)) * sqrtq(n * squares);
    if (inBinary128(t.mean) || inBinary128(t.countTimesMean) || inBinary128(t.countTimesMeanSquared) ||
        inBinary128(t.difference))
        bound += 6 * squares;
    return bound * 0x1p-113Q * (1 + 0x1p-20Q);
}

// 25 significant digits of the deviation, the square root, ask for a
// relative error of at most 10^-25 in it, twice that in the variance; the
// root and the quotient by N − 1 round once each on top.
constexpr __float128 allowedVarianceError = 1.99e-25Q;

}  // namespace

OnePassVerdict judgeOnePass(const OnePassTerms& terms)
{
    const __float128 sum = valueOf(terms.sum);
    const __float128 squares = valueOf(terms.sumOfSquares);
    const __float128 difference = valueOf(terms.difference);
    // Finite values never make a NaN sum: a sum that overflows stays infinite.
    if (isnanq(sum) || isnanq(squares))
        return {true, 0};
    if (!finiteq(sum) || !finiteq(squares) || !finiteq(difference))
        return {false, 0};
    const __float128 bound = differenceErrorBound(terms);
    const __float128 least = finiteq(bound) && difference > bound ? difference - bound : 0;
    // A bound of 0: every step exact, the difference is Σ(x − mean)² itself.
    return {bound == 0 || (difference > 0 && bound <= allowedVarianceError * difference), least};
}
