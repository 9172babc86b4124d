// Which operations can be told, from their operands and result alone, to have
// raised no flag but inexact, so that nobody needs to read the flags after them.
#pragma once

#include "number/internal/binary_format.h"

namespace number_internal {

namespace plain {

template <class T>
bool isZero(T x)
{
    return (BinaryFormat<T>::bitsOf(x) << 1) == 0;
}

// An operand that is zero or normal raises no flag by itself (no NaN, no
// infinity, no subnormal).
template <class T>
bool isPlainOperand(T x)
{
    int exponent = BinaryFormat<T>::exponentOf(x);
    return (exponent >= BinaryFormat<T>::minNormalExponent && exponent <= BinaryFormat<T>::maxNormalExponent) ||
           isZero(x);
}

// With plain operands, a sum, difference, product or quotient whose magnitude
// lies between twice the smallest normal number and below the largest binade
// can have raised nothing but inexact: invalid and division by zero give a
// NaN or an infinity, overflow an infinity or the largest number, and a
// result this far above the smallest normal number is never tiny.
template <class T>
bool isPlainResult(T x)
{
    int exponent = BinaryFormat<T>::exponentOf(x);
    return exponent > BinaryFormat<T>::minNormalExponent && exponent < BinaryFormat<T>::maxNormalExponent;
}

template <class T>
bool isPlainOperation(T a, T b, T result)
{
    return isPlainOperand(a) && isPlainOperand(b) && isPlainResult(result);
}

}  // namespace plain

}  // namespace number_internal
