// The rung of the text ladder for a token of 1 to 16 characters after its
// sign inside a file, digits with at most one point among them and at least
// one digit: the text read from one 16-byte load that ends where it ends,
// the bytes ahead of it taken as zeros, in place of the scan of
// decimal_text_scan.h.
#pragma once

#include <emmintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "number/internal/binary_format.h"
#include "number/number.h"
#include "number/shortcuts/decimal_quotient.h"
#include "number/shortcuts/decimal_text_scan.h"
#include "number/shortcuts/decimal_to_quad.h"
#include "number/shortcuts/eight_digits.h"
#include "number/shortcuts/store_number.h"

namespace number_internal {

namespace {

constexpr long windowSize = 16;

// 16 bytes of 0xff, then 16 zero bytes: the 16 bytes from `16 - n` on have
// their first n bytes set, a mask chosen without a branch.
constexpr std::array<unsigned char, 2 * windowSize> firstBytesRamp = [] {
    std::array<unsigned char, 2 * windowSize> ramp{};
    for (long i = 0; i < windowSize; ++i)
        ramp[static_cast<std::size_t>(i)] = 0xff;
    return ramp;
}();

__m128i firstBytes(long n)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(firstBytesRamp.data() + windowSize - n));
}

// The bytes up to the one set in `point`, and that one, set: the point's byte
// spread down in four shifts, which keeps the mask off the way through the
// bit mask of the point and back.
__m128i upToPoint(__m128i point)
{
    point = _mm_or_si128(point, _mm_srli_si128(point, 1));
    point = _mm_or_si128(point, _mm_srli_si128(point, 2));
    point = _mm_or_si128(point, _mm_srli_si128(point, 4));
    return _mm_or_si128(point, _mm_srli_si128(point, 8));
}

// The first and the last eight of 16 digit values.
std::uint64_t leadingEight(__m128i values)
{
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(values));
}

std::uint64_t trailingEight(__m128i values)
{
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(values, values)));
}

// The sixteen digit values of `values`, the first byte the highest digit.
std::uint64_t combineSixteenDigitValues(__m128i values)
{
    return combineEightDigitValues(leadingEight(values)) * powersOfTen[8] +
           combineEightDigitValues(trailingEight(values));
}

// The bits of m / 10^k for m < 10^16 and 0 <= k < 16: the estimated
// quotient, and only near a half way point the general routine.
UInt128 shortDecimalBits(std::uint64_t m, int k)
{
    if (m == 0)
        return 0;
    if (k == 0)
        return integerToQuadBits(m);  // a point at the end
    if (std::optional<UInt128> bits = decimal_quotient::divideByPowerOfTenEstimated(m, k))
        return *bits;
    return decimalToQuadBits(m, -k);
}

// The unsigned text [begin, end) of 1 to 16 characters, when it is digits
// with at most one point among them, from the 16 bytes that end where it
// ends: the digit values with the bytes ahead of the text as zeros, masks of
// the digits and the point, the point taken out by moving the bytes before it
// up by one, and all sixteen digits combined at once. No branch depends on
// how many digits there are or where the point is, which vary from text to
// text and would be mispredicted; whether there is a point mostly does not.
bool convertWindow(const char* begin, const char* end, bool negative, Number& out)
{
    long length = end - begin;
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - windowSize));
    __m128i values = _mm_andnot_si128(firstBytes(windowSize - length), _mm_sub_epi8(bytes, _mm_set1_epi8('0')));
    __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
    unsigned nonDigits = ~static_cast<unsigned>(_mm_movemask_epi8(digits)) & 0xffff;
    __m128i pointBytes = _mm_cmpeq_epi8(values, _mm_set1_epi8('.' - '0'));
    unsigned points = static_cast<unsigned>(_mm_movemask_epi8(pointBytes));
    if (nonDigits != (points & -points) || length == (points != 0))
        return false;  // another character than a digit, a second point, or no digit at all

    UInt128 bits;
    if (points == 0) {
        // Up to eight digits, the first eight values are zeros.
        std::uint64_t m =
            length <= 8 ? combineEightDigitValues(trailingEight(values)) : combineSixteenDigitValues(values);
        if (length <= maxDigitsExactInDouble) {
            storeExactInteger(m, negative, out);
            return true;
        }
        bits = m == 0 ? 0 : integerToQuadBits(m);
    } else {
        long moved = std::countr_zero(points) + 1;  // the point and the bytes before it
        __m128i movedBytes = upToPoint(pointBytes);
        values =
            _mm_or_si128(_mm_and_si128(movedBytes, _mm_slli_si128(values, 1)), _mm_andnot_si128(movedBytes, values));
        bits = shortDecimalBits(combineSixteenDigitValues(values), static_cast<int>(windowSize - moved));
    }
    storeValue(bits, negative, out);
    return true;
}

// Stores the Number of the token `text`, which lies in `readable`, and
// returns true where it is of this rung's shape with 16 bytes readable up to
// its end; false, leaving `out` alone, for every other text. Out of line, so
// that the short integers of the rung before it take a path that saves and
// restores no registers.
[[gnu::noinline]] bool convertDecimalOfSixteenCharacters(std::string_view text, std::string_view readable, Number& out)
{
    auto [begin, end, negative] = withoutSign(text);
    long length = end - begin;
    return length >= 1 && length <= windowSize && end - readable.data() >= windowSize &&
           convertWindow(begin, end, negative, out);
}

}  // namespace

}  // namespace number_internal
