// What the profiler has to print for a file, worked out the plain way: the
// tokens as the C library's "%63s" reads them, each converted by the general
// text conversion alone, the sums taken with the ordinary operators one value
// at a time, then the one-pass formula. The profiler's routes (its token
// list, the conversion shortcut, block-wise accumulation) must give the same
// result text.
//
// Both the sums and the formula follow the exact_double rule: a double operation whose
// operands are both double and whose result is merely inexact (no other flag)
// is done in binary128 instead, as the quad retry does it, so that integer
// sums beyond 2^53 keep their digits. Where the formula's worst-case rounding
// leaves fewer than 25 digits, the result is that of a second look at the
// values, their deviations from the mean summed in plain binary128.
#pragma once

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <quadmath.h>

#include "number/internal/text_conversion.h"
#include "number/number.h"

namespace profiler_reference {

using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

// The bytes as a read-only stream; glibc's fmemopen reads NUL bytes as data.
inline File openBytes(std::string& bytes)
{
    return File(fmemopen(bytes.data(), bytes.size(), "r"), &std::fclose);
}

// What "%63s" makes of the bytes, token for token.
inline std::vector<std::string> scanTokens(std::string bytes)
{
    std::vector<std::string> tokens;
    if (bytes.empty())
        return tokens;
    File file = openBytes(bytes);
    char buffer[64];
    while (std::fscanf(file.get(), "%63s", buffer) == 1)
        tokens.emplace_back(buffer);
    return tokens;
}

// Whether the double operation on the two double operands raises inexact and
// no other flag. The volatile operands and result keep the operation between
// the clearing and the testing of the flags.
template <class Operation>
bool merelyInexactInDouble(const Number& receiver, const Number& argument)
{
    if (receiver.prec != PREC::DOUBLE || argument.prec != PREC::DOUBLE)
        return false;
    volatile double a = receiver.dbl;
    volatile double b = argument.dbl;
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double result = Operation{}(a, b);
    static_cast<void>(result);
    return std::fetestexcept(FE_ALL_EXCEPT) == FE_INEXACT;
}

// The mend: the promotions of a quad retry, after which the ordinary operator
// takes its binary128 path from the operands as they were.
template <class Operation>
void mend(Number& receiver, Number& argument)
{
    if (merelyInexactInDouble<Operation>(receiver, argument)) {
        argument.setPrecision(PREC::FLT128);
        receiver.setPrecision(PREC::FLT128);
    }
}

template <class Operation>
Number mended(Number& receiver, Number& argument)
{
    mend<Operation>(receiver, argument);
    return Operation{}(receiver, argument);
}

inline void mendedAddTo(Number& sum, Number& value)
{
    mend<std::plus<>>(sum, value);
    sum += value;
}

inline __float128 quadValue(const Number& x)
{
    return x.prec == PREC::DOUBLE ? static_cast<__float128>(x.dbl) : x.flt128;
}

// Whether the one-pass result stands. Stated from the rounding each step may
// do: none in double (a double step that would round is done in binary128),
// at most 2^-113 of the result in binary128. Summed over the worst case of
// every step: N·Σx² for a binary128 sum of squares (N squares, N − 1
// additions, no partial sum above the last); 2·|mean|·(N − 1)·√(N·Σx²) for a
// binary128 sum (no partial sum above √(N·Σx²)), as N·mean² carries it; and
// 6·Σx² for the formula's steps where any is in binary128; with N times the
// smallest subnormal added to Σx² for squares that underflow. Neither sum
// contributes where every value is an integer and Σx² < 2^113: the sums of
// integers are integers, a partial sum of squares never exceeds the final
// one (no rounding to nearest lowers a growing sum of non-negative terms
// below 2^113 once it got there), |partial Σx| ≤ Σ|x| ≤ Σx², and binary128
// holds every integer below 2^113, so no step of either rounded. The result
// stands where that is 0, or at most 1.99e-25 of a positive difference (25
// digits of the root), or where a sum is a NaN; infinite sums or difference
// do not stand.
struct Standing {
    bool stands;
    __float128 leastDifference;  // difference − bound where positive, else 0
};

inline Standing formulaStands(std::size_t count, bool integerValues, const Number& sum, const Number& sumOfSquares,
                              std::initializer_list<const Number*> formulaSteps, const Number& difference)
{
    const __float128 n = count;
    const __float128 s1 = quadValue(sum), s2 = quadValue(sumOfSquares), d = quadValue(difference);
    if (isnanq(s1) || isnanq(s2))
        return {true, 0};
    if (!finiteq(s1) || !finiteq(s2) || !finiteq(d))
        return {false, 0};
    const __float128 squares = s2 + n * FLT128_DENORM_MIN;
    __float128 roundings = 0;
    const bool integerSumsHeld = integerValues && s2 < 0x1p113Q;
    if (sumOfSquares.prec == PREC::FLT128 && !integerSumsHeld)
        roundings += n * squares;
    if (sum.prec == PREC::FLT128 && !integerSumsHeld)
        roundings += 2 * fabsq(s1 / n) * (n - 1) * sqrtq(n * squares);
    bool formulaInBinary128 = false;
    for (const Number* step : formulaSteps)
        formulaInBinary128 = formulaInBinary128 || step->prec == PREC::FLT128;
    if (formulaInBinary128)
        roundings += 6 * squares;
    const __float128 bound = roundings * 0x1p-113Q * (1 + 0x1p-20Q);
    return {bound == 0 || (d > 0 && bound <= 1.99e-25Q * d), finiteq(bound) && d > bound ? d - bound : 0};
}

// Where every value is a double (the sum stayed in double), the center of
// the second look: the mean rounded to a multiple of the largest power of two
// not above `spread`, where that is a double; else the double nearest it.
inline __float128 centerAmongDoubles(__float128 mean, __float128 spread)
{
    const double nearest = static_cast<double>(mean);
    if (spread > 0 && finiteq(spread)) {
        const __float128 unit = ldexpq(1, ilogbq(spread));
        const __float128 rounded = roundq(mean / unit) * unit;
        if (nearest == 0 || unit >= ldexpq(1, std::ilogb(nearest) - 52))
            return rounded;
    }
    return nearest;
}

// The second look at the values: plain binary128 arithmetic on x − center,
// the mean or, where every value is a double, centerAmongDoubles,
// scaled by 2^-8256 first where 4·N²·Σx² overflows, the sums from 0 in token
// order, then (Σd² − Σd·(Σd / N)) / (N − 1), never below 0, and its root
// scaled back. 0 where every value equals the first; nothing where a value
// is a NaN or an infinity.
inline std::optional<std::string> secondLookText(const std::vector<std::string>& tokens, const Number& sum,
                                                 const Number& mean, const Number& sumOfSquares,
                                                 __float128 leastDifference)
{
    const __float128 n = tokens.size();
    const int scale = finiteq(4 * n * n * quadValue(sumOfSquares)) ? 0 : 8256;
    __float128 m = finiteq(quadValue(mean)) ? quadValue(mean) : 0;
    if (sum.prec == PREC::DOUBLE && scale == 0 && finiteq(quadValue(mean)))
        m = centerAmongDoubles(m, sqrtq(leastDifference / n));
    std::vector<__float128> values;
    for (const std::string& token : tokens)
        values.push_back(quadValue(number_internal::convertText(token.c_str())));
    __float128 deviations = 0, squares = 0;
    for (__float128 x : values) {
        if (!finiteq(x))
            return std::nullopt;
        const __float128 d = scalbnq(x, -scale) - scalbnq(m, -scale);
        deviations += d;
        squares += d * d;
    }
    if (std::all_of(values.begin(), values.end(), [&](__float128 x) { return x == values.front(); }))
        return Number(0.0).pow(Number(0.5)).toString();
    __float128 variance = (squares - deviations * (deviations / n)) / (n - 1);
    if (!(variance > 0))
        variance = 0;
    const Number root = Number(variance).pow(Number(0.5));
    return Number(scalbnq(root.flt128, scale)).toString();
}

// Whether every value of the file is an integer, as far as its bytes tell:
// "%63s" takes a token of digits, signs and white space only, and strtoflt128
// reads from it an optional sign and digits (an integer, rounded to one) or
// nothing (0).
inline bool onlyIntegerBytes(const std::string& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ' ' || c == '\t' || c == '\n' || c == '\v' ||
               c == '\f' || c == '\r';
    });
}

// The sample standard deviation of the tokens (at least two), as toString
// prints it: the one-pass formula's where it stands, the second look's
// otherwise. `integerValues` tells that every value is known to be an integer.
inline std::string stddevText(const std::vector<std::string>& tokens, bool integerValues)
{
    Number sum(0.0);
    Number sumOfSquares(0.0);
    for (const std::string& token : tokens) {
        Number x = number_internal::convertText(token.c_str());
        mendedAddTo(sum, x);
        Number square = mended<std::multiplies<>>(x, x);
        mendedAddTo(sumOfSquares, square);
    }
    const Number accumulatedSum = sum;
    const Number accumulatedSquares = sumOfSquares;
    Number n(static_cast<double>(tokens.size()));
    Number n1(static_cast<double>(tokens.size() - 1));
    Number mean = mended<std::divides<>>(sum, n);
    Number p = mended<std::multiplies<>>(n, mean);
    Number q = mended<std::multiplies<>>(p, mean);
    Number d = mended<std::minus<>>(sumOfSquares, q);
    Number variance = mended<std::divides<>>(d, n1);
    const Standing standing =
        formulaStands(tokens.size(), integerValues, accumulatedSum, accumulatedSquares, {&mean, &p, &q, &d}, d);
    if (!standing.stands)
        if (std::optional<std::string> text =
                secondLookText(tokens, accumulatedSum, mean, accumulatedSquares, standing.leastDifference))
            return *text;
    return variance.pow(Number(0.5)).toString();
}

// The sample standard deviation of the file's tokens (at least two).
inline std::string stddevOfBytes(const std::string& bytes)
{
    return stddevText(scanTokens(bytes), onlyIntegerBytes(bytes));
}

}  // namespace profiler_reference
