// What the profiler has to print for a file, worked out the plain way: the
// tokens as the C library's "%63s" reads them, each converted by the general
// text conversion alone, the sums taken with the ordinary operators one value
// at a time, then the one-pass formula. The profiler's routes (its token
// list, the conversion shortcut, block-wise accumulation) must give the same
// result text.
//
// Both the sums and the formula take the sums mend: a double operation whose
// operands are both double and whose result is merely inexact (no other flag)
// is done in binary128 instead, as the quad retry does it, so that integer
// sums beyond 2^53 keep their digits.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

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

// The one-pass formula subtracts two nearly equal sums; a variance a few
// units of the last place below zero is rounding noise and counts as zero.
inline void clampNegativeToZero(Number& variance)
{
    Number zero(0.0);
    Number minusInfinity(-std::numeric_limits<double>::infinity());
    if (variance < zero && minusInfinity < variance)
        variance = zero;
}

// Whether the two values are equal as == compares them, on copies, which it may promote.
inline bool equalValues(Number a, Number b)
{
    return a == b;
}

inline bool isFinite(const Number& x)
{
    return x.prec == PREC::DOUBLE ? std::isfinite(x.dbl) : finiteq(x.flt128);
}

// The sample standard deviation of the tokens (at least two), as toString
// prints it. Where every value equals the first and the formula stays finite,
// the variance is 0, whatever rounding the formula leaves.
inline std::string stddevText(const std::vector<std::string>& tokens)
{
    Number sum(0.0);
    Number sumOfSquares(0.0);
    const Number first = number_internal::convertText(tokens.front().c_str());
    bool allEqual = true;
    for (const std::string& token : tokens) {
        Number x = number_internal::convertText(token.c_str());
        allEqual = allEqual && equalValues(x, first);
        mendedAddTo(sum, x);
        Number square = mended<std::multiplies<>>(x, x);
        mendedAddTo(sumOfSquares, square);
    }
    Number n(static_cast<double>(tokens.size()));
    Number n1(static_cast<double>(tokens.size() - 1));
    Number mean = mended<std::divides<>>(sum, n);
    Number p = mended<std::multiplies<>>(n, mean);
    Number q = mended<std::multiplies<>>(p, mean);
    Number d = mended<std::minus<>>(sumOfSquares, q);
    Number variance = mended<std::divides<>>(d, n1);
    clampNegativeToZero(variance);
    if (allEqual && isFinite(d))
        variance = Number(0.0);
    return variance.pow(Number(0.5)).toString();
}

}  // namespace profiler_reference
