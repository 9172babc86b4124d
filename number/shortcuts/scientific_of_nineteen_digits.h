// The rung of the text ladder for a token inside a file in scientific
// notation of up to 19 digits, such as 6.02e23, -4.183920e+127 or 1E-5, as
// measurements and programs' output write numbers: read from two 16-byte
// loads instead of the scan of decimal_text_scan.h, and multiplied by the top
// 128 bits of the power of ten in two 64-bit products, for every exponent,
// where the rungs below the scan take exact integer arithmetic
// (decimal_within_exact_limits.h) or the 192-bit product
// (decimal_of_any_exponent.h).
//
// convertScientificOfNineteenDigits(text, readable, out) takes a text of an
// optional sign, digits with at most one point among them, at most 16 before
// the point, 16 after it and 19 in all, at least one digit, then e or E, an
// optional sign and one to four exponent digits, with 32 bytes of `readable`
// up to the text's end and 16 before its first digit or point (firstBytes of
// decimal_of_sixteen_characters.h masks what lies ahead of a run of digits).
// It stores the Number that the general conversion gives for the text
// (through store_number.h) and returns true; for every other text, and where
// it declines (see scientificToQuadBits), it returns false and leaves `out`
// alone. It takes only texts that the scan and its rungs take, so that the
// ladder takes the same texts in a file as on a view.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "number/internal/binary_format.h"
#include "number/number.h"
#include "number/shortcuts/decimal_of_sixteen_characters.h"
#include "number/shortcuts/decimal_text_scan.h"
#include "number/shortcuts/eight_digits.h"
#include "number/shortcuts/powers_of_ten.h"
#include "number/shortcuts/store_number.h"

namespace number_internal {

namespace {

namespace scientific {

constexpr long windowBytes = 32;  // the longest text taken, after its sign
constexpr long partBytes = 16;    // the most digits on either side of the point
constexpr long maxDigits = maxDigitsIn64Bits;
// The scan saturates a written exponent at 100000, and gives no zero beyond
// it: four digits stay clear of that.
constexpr long maxExponentDigits = 4;

// The bytes of the 32 that end at a text's end which are not digits, are
// points and are e or E: bit i stands for the byte at end - 32 + i.
struct ByteKinds {
    std::uint32_t nonDigits;
    std::uint32_t points;
    std::uint32_t exponentMarks;
};

struct HalfKinds {
    unsigned nonDigits;
    unsigned points;
    unsigned exponentMarks;
};

HalfKinds kindsOf(const char* at)
{
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
    __m128i points = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'));
    __m128i marks = _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('e'));  // e or E
    return {~static_cast<unsigned>(_mm_movemask_epi8(digits)) & 0xffff,
            static_cast<unsigned>(_mm_movemask_epi8(points)), static_cast<unsigned>(_mm_movemask_epi8(marks))};
}

ByteKinds kindsBefore(const char* end)
{
    HalfKinds lower = kindsOf(end - windowBytes);
    HalfKinds upper = kindsOf(end - partBytes);
    return {lower.nonDigits | upper.nonDigits << 16, lower.points | upper.points << 16,
            lower.exponentMarks | upper.exponentMarks << 16};
}

// The digit values of the `count` (0 to 16) digits that end at `end`, with
// 16 bytes readable up to it, the bytes ahead of them taken as zeros.
__m128i digitValuesBefore(const char* end, long count)
{
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - partBytes));
    return _mm_andnot_si128(firstBytes(partBytes - count), _mm_sub_epi8(bytes, _mm_set1_epi8('0')));
}

// The 16-bit values of the digit pairs of 16 digit values, the first byte
// the highest digit: the even bytes times 10 plus the odd ones.
__m128i digitPairs(__m128i values)
{
    __m128i high = _mm_and_si128(values, _mm_set1_epi16(0xff));
    return _mm_add_epi16(_mm_mullo_epi16(high, _mm_set1_epi16(10)), _mm_srli_epi16(values, 8));
}

// The integers that two runs of up to 16 digits stand for, from their digit
// values, combined side by side in vector registers: pairs, then groups of
// four with one multiply-add, then groups of eight with another, where the
// word arithmetic of eight_digits.h takes each run alone in about twice the
// instructions.
struct TwoRuns {
    std::uint64_t first;
    std::uint64_t second;
};

TwoRuns combineTwoRuns(__m128i first, __m128i second)
{
    const __m128i hundredAndOne = _mm_set1_epi32(1 << 16 | 100);
    const __m128i tenThousandAndOne = _mm_set1_epi32(1 << 16 | 10000);
    __m128i fours = _mm_packs_epi32(_mm_madd_epi16(digitPairs(first), hundredAndOne),
                                    _mm_madd_epi16(digitPairs(second), hundredAndOne));
    __m128i eights = _mm_madd_epi16(fours, tenThousandAndOne);  // 32 bits each: the first run's two, the second's
    auto firstEights = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
    auto secondEights = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(eights, eights)));
    auto join = [](std::uint64_t eights) { return (eights & 0xffffffff) * powersOfTen[8] + (eights >> 32); };
    return {join(firstEights), join(secondEights)};
}

// The value of the `count` (1 to 4) digits that end at `end`, with four bytes
// readable up to it: the bytes ahead of them taken as zeros, pairs, then both.
std::uint32_t exponentDigitsBefore(const char* end, long count)
{
    std::uint32_t word;
    std::memcpy(&word, end - 4, sizeof word);
    std::uint32_t digits = 0xffffffffu << (8 * (4 - count));
    word = (word & digits) - (0x30303030u & digits);  // no borrow from the bytes ahead
    word = word * 10 + (word >> 8);                   // the pairs in bytes 0 and 2
    return ((word & 0xff) * 100 + (word >> 16 & 0xff));
}

// Binary exponents well inside binary128's normal range: the other routes'
// estimates may put a value next to a power of two one binade off, and they
// take every value of these exponents alike.
constexpr int maxBinaryExponent = 16000;

// The bits of the positive binary128 value nearest to m * 10^q, ties to even,
// for 0 < m < 2^64 and minPowerOfTen <= q <= maxPowerOfTen; empty where the
// value lies too near a half way point or beyond maxBinaryExponent.
//
// With m shifted up to its top bit, n = m * 2^s in [2^63, 2^64), and the top
// 128 bits T = high:middle of the power's 192, the product P = n * T, of 191
// or 192 bits, lies below the exact n * 10^q / 2^(binaryExponent + 64) by
// n * (low + f) / 2^64 < 2^64, where f < 1 is what the table's 192 bits leave
// out; P doubled where it has 191 bits, by less than 2^65. Its top 113 bits
// are the significand, and the 79 below them decide the rounding, as they lie
// above or below half way, 2^78. Their top 15, the rest r in units of 2^64,
// settle it where r is at most 0x3ffb, so that the exact value lies below
// 0x3ffe * 2^64, or at least 0x4003: then it lies above half way by 3 * 2^64
// or more. Declining the seven values in between costs one text in about
// 4700 a slower route, and keeps every value taken so far from half way that
// the 192-bit route of a view, which errs by less than 2^-63 of that, takes
// it too. Where the power's bits are exact, 10^0 to 10^55 (5^55 < 2^128), P is
// the exact value and decides every rounding, ties to even included.
std::optional<UInt128> scientificToQuadBits(std::uint64_t m, int q)
{
    constexpr int restBits = 128 - QuadFormat::significandBits;  // 15, of the top word pair
    constexpr std::uint64_t restMask = (std::uint64_t{1} << restBits) - 1;
    constexpr std::uint64_t half = std::uint64_t{1} << (restBits - 1);
    constexpr std::uint64_t undecidedBelow = 4;
    constexpr std::uint64_t undecidedCount = 7;

    const PowerOfTen& power = powerOfTenTable[static_cast<std::size_t>(q - minPowerOfTen)];
    int s = std::countl_zero(m);
    std::uint64_t n = m << s;
    UInt128 lower = static_cast<UInt128>(n) * power.middle;
    UInt128 top = static_cast<UInt128>(n) * power.high + (lower >> 64);  // P from 2^64 up, below 2^128
    auto low = static_cast<std::uint64_t>(lower);
    // Without a branch: the top bit is set for about half of all texts.
    auto doubled = static_cast<std::uint64_t>(top >> 127) ^ 1;
    auto topHigh = static_cast<std::uint64_t>(top >> 64);
    auto topLow = static_cast<std::uint64_t>(top);
    top = static_cast<UInt128>(topHigh << doubled | (topLow >> 63 & doubled)) << 64 |
          (topLow << doubled | (low >> 63 & doubled));
    low <<= doubled;

    std::uint64_t rest = static_cast<std::uint64_t>(top) & restMask;
    UInt128 significand = top >> restBits;
    bool exact = (power.low == 0) & (q >= 0) & (q <= maxExactPowerOfTen);
    if (!exact && rest - (half - undecidedBelow) < undecidedCount)
        return std::nullopt;
    bool up = rest > half || (rest == half && (low != 0 || (significand & 1) != 0));

    int exponent = 255 + power.binaryExponent - s - static_cast<int>(doubled);  // of the leading bit
    if (exponent < -maxBinaryExponent || exponent > maxBinaryExponent)
        return std::nullopt;
    // A round-up that carries out of the fraction moves into the exponent
    // field, which is the next power of two.
    UInt128 fraction = significand & QuadFormat::fractionMask;
    return (static_cast<UInt128>(QuadFormat::exponentBias + exponent) << QuadFormat::fractionBits) + fraction + up;
}

// The parts of a text in scientific notation, found from the masks of its
// bytes without a branch on where the point and the e stand: the one
// branch that a column of such texts takes is whether they are valid.
struct Parts {
    const char* integerEnd;  // the point, or the e where there is none
    const char* mark;        // the e or E
    long integerDigits;
    long fractionDigits;
    long exponentDigits;
    bool negativeExponent;
};

std::optional<Parts> partsOf(const char* begin, const char* end)
{
    long length = end - begin;
    ByteKinds kinds = kindsBefore(end);
    std::uint32_t text = ~std::uint32_t{0} << (windowBytes - length);
    std::uint32_t marks = kinds.exponentMarks & text;
    std::uint32_t mark = marks & (0 - marks);  // the first e or E
    if (mark == 0 || (mark << 1 & text) == 0)
        return std::nullopt;  // no e, or nothing after it
    const char* markAt = end - windowBytes + std::countr_zero(mark);
    char afterMark = markAt[1];
    bool signed_ = afterMark == '-' || afterMark == '+';
    std::uint32_t point = kinds.nonDigits & text & ~mark & ~(signed_ ? mark << 1 : 0);
    // What is left must be a single point before the e.
    if ((point & ~kinds.points) != 0 || (point & (point - 1)) != 0 || point > mark)
        return std::nullopt;
    const char* integerEnd = point != 0 ? end - windowBytes + std::countr_zero(point) : markAt;
    Parts parts{
        integerEnd,      markAt, integerEnd - begin, markAt - integerEnd - (point != 0), end - markAt - 1 - signed_,
        afterMark == '-'};
    long digits = parts.integerDigits + parts.fractionDigits;
    if (parts.integerDigits > partBytes || parts.fractionDigits > partBytes || digits == 0 || digits > maxDigits ||
        parts.exponentDigits == 0 || parts.exponentDigits > maxExponentDigits)
        return std::nullopt;
    return parts;
}

}  // namespace scientific

// Out of line, as the rung above it is, so that the short tokens of the
// rungs above both take a path that saves and restores no registers.
[[gnu::noinline]] bool convertScientificOfNineteenDigits(std::string_view text, std::string_view readable, Number& out)
{
    using namespace scientific;
    auto [begin, end, negative] = withoutSign(text);
    long length = end - begin;
    if (length < 3 || length > windowBytes || end - readable.data() < windowBytes ||
        begin - readable.data() < partBytes)
        return false;
    std::optional<Parts> parts = partsOf(begin, end);
    if (!parts)
        return false;
    TwoRuns runs = combineTwoRuns(digitValuesBefore(parts->integerEnd, parts->integerDigits),
                                  digitValuesBefore(parts->mark, parts->fractionDigits));
    std::uint64_t m = runs.first * powersOfTen[static_cast<std::size_t>(parts->fractionDigits)] + runs.second;
    if (m == 0) {
        storeValue(0, negative, out);  // a zero, whatever its exponent
        return true;
    }
    long written = exponentDigitsBefore(end, parts->exponentDigits);
    long q = (parts->negativeExponent ? -written : written) - parts->fractionDigits;
    if (q < minPowerOfTen || q > maxPowerOfTen)
        return false;
    std::optional<UInt128> bits = scientificToQuadBits(m, static_cast<int>(q));
    return bits && storeValueOfAnyExponent(*bits, negative, out);
}

}  // namespace

}  // namespace number_internal
