// The two IEEE 754 binary formats that a Number holds, double (binary64) and
// binary128, described once for all the code that reads or builds their
// bits: a value is a sign bit, a biased exponent and a fraction, from the
// top down, and a normal value has an implicit leading one above the
// fraction.
#pragma once

#include <bit>
#include <cstdint>

namespace number_internal {

// The 128-bit unsigned integer: the bits of a binary128 value, and the
// integer arithmetic that builds them.
using UInt128 = unsigned __int128;

template <class Value, class BitsType, int fractionWidth>
struct IeeeBinaryFormat {
    using Bits = BitsType;  // an unsigned integer as wide as the value

    static constexpr int totalBits = sizeof(Bits) * 8;                 // 64 or 128
    static constexpr int fractionBits = fractionWidth;                 // stored below the exponent: 52 or 112
    static constexpr int significandBits = fractionBits + 1;           // with the implicit bit: 53 or 113
    static constexpr int exponentBits = totalBits - 1 - fractionBits;  // between the sign and the fraction: 11 or 15

    // All ones: the biased exponent of the infinities and NaNs, and so the
    // mask of the exponent field shifted down to bit 0.
    static constexpr int infinityExponent = (1 << exponentBits) - 1;
    // The biased exponent of 1: 1023 or 16383.
    static constexpr int exponentBias = infinityExponent >> 1;
    // The biased exponents of the normal values; 0 is a zero or a subnormal.
    static constexpr int minNormalExponent = 1;
    static constexpr int maxNormalExponent = infinityExponent - 1;

    static constexpr Bits signBit = Bits{1} << (totalBits - 1);
    static constexpr Bits implicitBit = Bits{1} << fractionBits;
    static constexpr Bits fractionMask = implicitBit - 1;

    static constexpr Bits bitsOf(const Value& x) { return std::bit_cast<Bits>(x); }

    // Read from the bits: a floating-point test would be a library call for
    // binary128 and could raise a flag itself.
    static constexpr int exponentOfBits(Bits bits)
    {
        return static_cast<int>((bits >> fractionBits) & infinityExponent);
    }
    static constexpr int exponentOf(const Value& x) { return exponentOfBits(bitsOf(x)); }
};

template <class T>
struct BinaryFormat;

template <>
struct BinaryFormat<double> : IeeeBinaryFormat<double, std::uint64_t, 52> {
};

template <>
struct BinaryFormat<__float128> : IeeeBinaryFormat<__float128, UInt128, 112> {
};

using DoubleFormat = BinaryFormat<double>;
using QuadFormat = BinaryFormat<__float128>;

// A double widened to binary128 keeps its sign and value: the exponent is
// rebiased and the fraction moves up, zeros filling the bits below it.
inline constexpr int widenedExponentRebias = QuadFormat::exponentBias - DoubleFormat::exponentBias;
inline constexpr int widenedFractionShift = QuadFormat::fractionBits - DoubleFormat::fractionBits;

// Binary128 bits as two 64-bit words: the high one holds the sign, the
// exponent and the top 48 bits of the fraction, the low one the rest.
inline constexpr int quadHighFractionBits = QuadFormat::fractionBits - 64;

// Checks of the description, evaluated where the header is read: so gcc
// instantiates the helpers before the inline shortcuts that call them, which
// it then inlines as it did the expressions written out; instantiated at the
// end of a file instead, they changed the code of add_values_and_squares.cpp.
static_assert(DoubleFormat::exponentOf(1.0) == DoubleFormat::exponentBias &&
              DoubleFormat::bitsOf(-0.0) == DoubleFormat::signBit);
static_assert(QuadFormat::exponentOf(__float128{1}) == QuadFormat::exponentBias &&
              QuadFormat::bitsOf(-__float128{0}) == QuadFormat::signBit);

}  // namespace number_internal
