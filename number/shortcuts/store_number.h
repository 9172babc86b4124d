// The store of a converted text's Number, which every rung of the text
// ladder ends in: the binary128 value as bits, in double mode exactly when
// its value is a double, as the general conversion puts it.
#pragma once

#include <emmintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "number/internal/binary_format.h"
#include "number/internal/quad_bits.h"
#include "number/number.h"

namespace number_internal {

namespace {

// In the normal range of double, where every value of the exact routes lies,
// a binary128 value is a double exactly when the low 60 of its 112 fraction
// bits are zero, and the double has the same sign, exponent and top fraction
// bits. The exponents of the normal doubles, biased in binary128:
constexpr unsigned minDoubleExponent = DoubleFormat::minNormalExponent + widenedExponentRebias;
constexpr unsigned maxDoubleExponent = DoubleFormat::maxNormalExponent + widenedExponentRebias;

bool isDouble(UInt128 quadBits)
{
    return (quadBits & ((static_cast<UInt128>(1) << widenedFractionShift) - 1)) == 0;
}

double narrow(UInt128 quadBits)
{
    auto sign = static_cast<std::uint64_t>(quadBits >> 127);
    auto exponent = static_cast<std::uint64_t>(quadBits >> QuadFormat::fractionBits) & QuadFormat::infinityExponent;
    auto fraction = static_cast<std::uint64_t>(quadBits >> widenedFractionShift) & DoubleFormat::fractionMask;
    std::uint64_t biased = exponent == 0 ? 0 : exponent - widenedExponentRebias;  // zero stays zero
    return std::bit_cast<double>(sign << 63 | biased << DoubleFormat::fractionBits | fraction);
}

static_assert(sizeof(Number) == 48 && offsetof(Number, flt128) == 16 && offsetof(Number, prec) == 32);

// Writes the Number in three 16-byte stores, padding included. The caller
// copies the result in 16-byte loads; a load that spans a narrower store, such
// as the 8 bytes of `dbl` with its padding, cannot be forwarded from the store
// and waits until it reaches the cache. Like the general conversion, a
// double-mode result keeps its binary128 form in the stale field.
//
// The last 16 bytes, the mode and its padding, come from a table: built from
// the constant, they were put together on the stack in two 8-byte stores and
// read back in one load, which cannot be forwarded from them and waits until
// both reach the cache.
alignas(16) constexpr std::array<std::array<std::int64_t, 2>, 2> modeBytes = {{
    {static_cast<std::int64_t>(PREC::FLT128), 0},
    {static_cast<std::int64_t>(PREC::DOUBLE), 0},
}};

void storeNumber(Number& out, double dbl, UInt128 quadBits, PREC prec)
{
    auto bytes = reinterpret_cast<unsigned char*>(&out);
    __m128i first = _mm_set_epi64x(0, std::bit_cast<long long>(dbl));
    __m128i second = _mm_set_epi64x(static_cast<long long>(quadBits >> 64), static_cast<long long>(quadBits));
    __m128i third = _mm_load_si128(reinterpret_cast<const __m128i*>(modeBytes[prec == PREC::DOUBLE].data()));
    std::memcpy(bytes, &first, sizeof first);
    std::memcpy(bytes + 16, &second, sizeof second);
    std::memcpy(bytes + 32, &third, sizeof third);
}

// An integer below 2^53 is a double exactly, so the hardware's conversion
// gives its double, and the binary128 bits follow from that double's bits,
// without the shifts that find its leading bit: the exact fast path of
// Clinger, "How to Read Floating Point Numbers Accurately" (1990), for
// integers.
constexpr long maxDigitsExactInDouble = 15;  // 10^15 - 1 < 2^53

// The sign goes into the bits without a branch, here and below: in a column
// of both signs a branch on it is mispredicted about as often as the sign
// changes (compare.sh, signed-readings, 10 % slower).
void storeExactInteger(std::uint64_t m, bool negative, Number& out)
{
    std::uint64_t magnitude = DoubleFormat::bitsOf(static_cast<double>(m));
    double value = std::bit_cast<double>(magnitude | std::uint64_t{negative} << 63);
    storeNumber(out, value, quadBitsOfDouble(value), PREC::DOUBLE);
}

// The Number of the binary128 value |bits| with its sign, in double mode
// when that is exact.
void storeValue(UInt128 bits, bool negative, Number& out)
{
    bits |= UInt128{negative} << 127;
    bool exactInDouble = isDouble(bits);
    storeNumber(out, exactInDouble ? narrow(bits) : 0.0, bits, exactInDouble ? PREC::DOUBLE : PREC::FLT128);
}

}  // namespace

}  // namespace number_internal
