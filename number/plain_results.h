// Which operations can be told, from their operands and result alone, to have
// raised no flag but inexact, so that nobody needs to read the flags after them.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace plain {

// The biased exponent field, read from the bits: a floating-point test
// would be a library call for binary128 and could raise a flag itself.
inline int exponentField(double x)
{
    return static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff);
}

inline int exponentField(__float128 x)
{
    return static_cast<int>((std::bit_cast<unsigned __int128>(x) >> 112) & 0x7fff);
}

template <class T>
constexpr int infinityExponent = std::is_same_v<T, double> ? 0x7ff : 0x7fff;

template <class T>
bool isZero(T x)
{
    using Bits = std::conditional_t<std::is_same_v<T, double>, std::uint64_t, unsigned __int128>;
    return (std::bit_cast<Bits>(x) << 1) == 0;
}

// An operand that is zero or normal raises no flag by itself (no NaN, no
// infinity, no subnormal).
template <class T>
bool isPlainOperand(T x)
{
    int exponent = exponentField(x);
    return (exponent > 0 && exponent < infinityExponent<T>) || isZero(x);
}

// With plain operands, a sum, difference, product or quotient whose magnitude
// lies between twice the smallest normal number and below the largest binade
// can have raised nothing but inexact: invalid and division by zero give a
// NaN or an infinity, overflow an infinity or the largest number, and a
// result this far above the smallest normal number is never tiny.
template <class T>
bool isPlainResult(T x)
{
    int exponent = exponentField(x);
    return exponent > 1 && exponent < infinityExponent<T> - 1;
}

// All of them plain results, with one branch for all: `&` rather than `&&`.
template <class... T>
bool arePlainResults(T... results)
{
    return (int{isPlainResult(results)} & ...) != 0;
}

template <class T>
bool isPlainOperation(T a, T b, T result)
{
    return isPlainOperand(a) && isPlainOperand(b) && isPlainResult(result);
}

}  // namespace plain
