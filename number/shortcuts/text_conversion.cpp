// Reads the sign, digits and exponent of a plain decimal text, then builds the
// binary128 value in integer arithmetic: exactly for up to 34 digits and
// exponents near 0, otherwise from a table of powers of ten to 192 bits.
// Whether it is exact in double, and the double itself, come from its bits.
// A short token inside a file, plain digits with at most a point, is read
// from one 16-byte load instead, and an integer of up to eight digits from
// one 8-byte load.
#include "number/shortcuts/text_conversion.h"

#include <emmintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>

#include "number/internal/binary_format.h"
#include "number/internal/quad_bits.h"
#include "number/shortcuts/decimal_quotient.h"
#include "number/shortcuts/decimal_to_quad.h"
#include "number/shortcuts/eight_digits.h"
#include "number/shortcuts/enabled.h"
#include "number/shortcuts/powers_of_ten.h"
#include "number/shortcuts/wide_decimal_to_quad.h"

namespace number_internal {

namespace {

constexpr int maxDigitsIn64Bits = 19;  // 10^19 - 1 < 2^64
constexpr int exponentCap = 100000;    // far beyond every exponent the shortcut takes

// A decimal text as sign, significant digits and power of ten.
struct Decimal {
    UInt128 digits;
    int exponent;  // the value is (digits + tail) * 10^exponent
    bool negative;
    bool moreDigits = false;  // the tail, digits beyond the 38 read, is not 0
};

constexpr std::array<std::uint64_t, maxDigitsIn64Bits> powersOfTen = [] {
    std::array<std::uint64_t, maxDigitsIn64Bits> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

bool isDigit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10;
}

// One run of digit characters, [begin, end).
struct DigitRun {
    const char* begin;
    const char* end;
    long length() const { return end - begin; }
};

// Where a text ends: at a given position, for a view into a file, or at its
// NUL, for the text constructor, which so needs no strlen.
struct EndPosition {
    const char* end;
    bool at(const char* p) const { return p == end; }
};

struct EndNul {
    bool at(const char* p) const { return *p == '\0'; }
};

template <typename End>
class Scanner {
public:
    Scanner(const char* text, End end) : first(text), next(text), limit(end) {}

    bool atEnd() const { return limit.at(next); }

    bool take(char c)
    {
        if (atEnd() || *next != c)
            return false;
        ++next;
        return true;
    }

    bool takeEither(char a, char b)
    {
        if (atEnd() || (*next != a && *next != b))
            return false;
        ++next;
        return true;
    }

    bool atDigit() const { return !atEnd() && isDigit(*next); }

    // Digits, accumulated into `value` on the way; past 19 digits the value
    // wraps harmlessly, since such a run is read again into 128 bits. The
    // first eight one by one, which is quickest for the short runs of most
    // texts (text_conversion_bench, integer_* and shortDecimal_*); beyond them, in a view, eight at a time while eight
    // bytes are left, and the last few at once when the view ends with them.
    DigitRun digits(std::uint64_t& value)
    {
        const char* start = next;
        int count = 0;
        for (; count < 8 && atDigit(); ++count, ++next)
            value = value * 10 + static_cast<unsigned char>(*next - '0');
        if (count < 8)
            return {start, next};
        if constexpr (std::is_same_v<End, EndPosition>) {
            while (limit.end - next >= 8) {
                std::uint64_t word;
                std::memcpy(&word, next, sizeof word);
                if (nonDigitBytes(word) != 0)
                    break;
                value = value * powersOfTen[8] + parseEightDigits(word);
                next += 8;
            }
            DigitRun last;
            if (lastDigitsAtOnce(value, last))
                return {start, next};
        }
        for (; atDigit(); ++next)
            value = value * 10 + static_cast<unsigned char>(*next - '0');
        return {start, next};
    }

    // The digits up to the end of a view, when there are one to eight of them
    // and the text holds eight bytes before its end: one load and a few
    // multiplications, without the branch per digit whose exit the processor
    // mispredicts for digit runs of varying length. Reads nothing and returns
    // false when that does not apply.
    bool lastDigitsAtOnce(std::uint64_t& value, DigitRun& run)
    {
        if constexpr (std::is_same_v<End, EndPosition>) {
            long left = limit.end - next;
            if (left < 1 || left > 8 || limit.end - first < 8)
                return false;
            std::uint64_t word = lastBytesWithZerosAhead(limit.end, left);
            if (nonDigitBytes(word) != 0)
                return false;
            value = value * powersOfTen[static_cast<std::size_t>(left)] + parseEightDigits(word);
            run = {next, limit.end};
            next = limit.end;
            return true;
        } else {
            return false;
        }
    }

    // Optional sign and at least one digit; saturates at the cap.
    std::optional<int> exponent()
    {
        bool negative = take('-');
        if (!negative)
            take('+');
        if (!atDigit())
            return std::nullopt;
        int value = 0;
        for (; atDigit(); ++next)
            value = value < exponentCap ? value * 10 + (*next - '0') : value;
        return negative ? -value : value;
    }

private:
    const char* first;
    const char* next;
    End limit;
};

std::uint64_t eightDigitsAt(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return parseEightDigits(word);
}

// Up to 38 digits: sixteen at a time where a run has sixteen left, then
// eight, and the last few of a run of eight or more in one load that ends
// with the run. Each step multiplies the 128-bit value once, and the steps
// follow each other, so the fewer the quicker (text_conversion_bench,
// digits36_* and integer63_*).
UInt128 readDigits(DigitRun integer, DigitRun fraction)
{
    UInt128 value = 0;
    for (DigitRun run : {integer, fraction}) {
        const char* p = run.begin;
        for (; run.end - p >= 16; p += 16)
            value = value * powersOfTen[16] + (eightDigitsAt(p) * powersOfTen[8] + eightDigitsAt(p + 8));
        if (run.end - p >= 8) {
            value = value * powersOfTen[8] + eightDigitsAt(p);
            p += 8;
        }
        long left = run.end - p;
        if (left != 0 && run.length() >= 8) {
            value = value * powersOfTen[static_cast<std::size_t>(left)] +
                    parseEightDigits(lastBytesWithZerosAhead(run.end, left));
            continue;
        }
        for (; p != run.end; ++p)
            value = value * 10 + static_cast<unsigned char>(*p - '0');
    }
    return value;
}

void skipLeadingZeros(DigitRun& run)
{
    while (run.length() > 0 && *run.begin == '0')
        ++run.begin;
}

void dropTrailingZeros(DigitRun& run)
{
    while (run.length() > 0 && run.end[-1] == '0')
        --run.end;
}

// Keeps the first `count` digits of the two runs together.
void keepLeadingDigits(DigitRun& integer, DigitRun& fraction, long count)
{
    if (integer.length() >= count) {
        integer.end = integer.begin + count;
        fraction.end = fraction.begin;
    } else {
        fraction.end = fraction.begin + (count - integer.length());
    }
}

// More than 19 digits: leading zeros are no significant digits, and zeros at
// the end only scale the value, which brings a long text such as
// 1.0000000000000000000000000000000000000 within 34 digits. Of more than 38
// digits left the first 38 are read, and the last of the others is not a
// zero: `moreDigits` tells. Adds the powers of ten that dropped digits stood
// for to `exponent`.
UInt128 readLongDigits(DigitRun integer, DigitRun fraction, long& exponent, bool& moreDigits)
{
    skipLeadingZeros(integer);
    if (integer.length() == 0)
        skipLeadingZeros(fraction);
    long before = integer.length() + fraction.length();
    if (before > maxShortcutSignificantDigits) {
        dropTrailingZeros(fraction);
        if (fraction.length() == 0)
            dropTrailingZeros(integer);
    }
    long significant = integer.length() + fraction.length();
    moreDigits = significant > maxWideSignificantDigits;
    if (moreDigits)
        keepLeadingDigits(integer, fraction, maxWideSignificantDigits);
    exponent += before - integer.length() - fraction.length();
    return readDigits(integer, fraction);
}

template <typename End>
std::optional<Decimal> scan(const char* text, End end)
{
    Scanner scanner(text, end);
    Decimal decimal{0, 0, scanner.take('-')};
    if (!decimal.negative)
        scanner.take('+');

    // Leading zeros add nothing to the value, so up to 19 digits of either
    // kind are read in 64 bits.
    std::uint64_t value = 0;
    DigitRun integer = scanner.digits(value);
    // The commonest texts, up to 19 digits with or without a point, end at
    // one of the two early returns.
    auto isShort = [](long digitCount) { return static_cast<unsigned long>(digitCount - 1) < maxDigitsIn64Bits; };
    if (scanner.atEnd() && isShort(integer.length()))
        return Decimal{value, 0, decimal.negative};
    DigitRun fraction{integer.end, integer.end};
    if (scanner.take('.') && !scanner.lastDigitsAtOnce(value, fraction))
        fraction = scanner.digits(value);
    long digitCount = integer.length() + fraction.length();
    if (scanner.atEnd() && isShort(digitCount))
        return Decimal{value, static_cast<int>(-fraction.length()), decimal.negative};
    if (digitCount == 0)
        return std::nullopt;  // no digit at all: ".", "-", "e5"

    long exponent = -fraction.length();
    if (scanner.takeEither('e', 'E')) {
        std::optional<int> written = scanner.exponent();
        if (!written || std::abs(*written) >= exponentCap)
            return std::nullopt;  // the number ends before the e, or its exponent was cut
        exponent += *written;
    }
    if (!scanner.atEnd())
        return std::nullopt;

    decimal.digits =
        digitCount <= maxDigitsIn64Bits ? value : readLongDigits(integer, fraction, exponent, decimal.moreDigits);
    if (decimal.digits == 0)
        return decimal;  // a zero, whatever its exponent
    if (exponent < minPowerOfTen || exponent > maxPowerOfTen)
        return std::nullopt;
    decimal.exponent = static_cast<int>(exponent);
    return decimal;
}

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
// without the shifts that find its leading bit.
constexpr long maxDigitsExactInDouble = 15;  // 10^15 - 1 < 2^53

void storeExactInteger(std::uint64_t m, bool negative, Number& out)
{
    double value = static_cast<double>(m);
    if (negative)
        value = -value;
    storeNumber(out, value, quadBitsOfDouble(value), PREC::DOUBLE);
}

// The Number of the binary128 value |bits| with its sign, in double mode
// when that is exact.
void storeValue(UInt128 bits, bool negative, Number& out)
{
    if (negative)
        bits |= QuadFormat::signBit;
    bool exactInDouble = isDouble(bits);
    storeNumber(out, exactInDouble ? narrow(bits) : 0.0, bits, exactInDouble ? PREC::DOUBLE : PREC::FLT128);
}

// The same for a value of any exponent: beyond the normal range of double it
// is never a double, except perhaps below it, where a value with the low 60
// bits zero may be a subnormal double. Returns false for such a rare value.
bool storeValueOfAnyExponent(UInt128 bits, bool negative, Number& out)
{
    auto exponent = static_cast<unsigned>(bits >> QuadFormat::fractionBits);
    if (exponent >= minDoubleExponent && exponent <= maxDoubleExponent) {
        storeValue(bits, negative, out);
        return true;
    }
    if (exponent < minDoubleExponent && isDouble(bits))
        return false;
    storeNumber(out, 0.0, negative ? bits | QuadFormat::signBit : bits, PREC::FLT128);
    return true;
}

constexpr UInt128 maxShortcutSignificand = [] {
    UInt128 power = 1;
    for (int i = 0; i < maxShortcutSignificantDigits; ++i)
        power *= 10;
    return power - 1;
}();

// Whether the exact integer arithmetic of decimal_to_quad.h takes the decimal.
bool fitsExactRoute(const Decimal& decimal)
{
    return decimal.exponent >= minShortcutDecimalExponent && decimal.exponent <= maxShortcutDecimalExponent &&
           decimal.digits <= maxShortcutSignificand && !decimal.moreDigits;
}

template <typename End>
bool convert(const char* text, End end, Number& out)
{
    std::optional<Decimal> decimal = scan(text, end);
    if (!decimal)
        return false;
    if (decimal->digits != 0 && !fitsExactRoute(*decimal)) {
        std::optional<UInt128> bits = wideDecimalToQuadBits(decimal->digits, decimal->exponent, decimal->moreDigits);
        return bits && storeValueOfAnyExponent(*bits, decimal->negative, out);
    }
    UInt128 bits = decimal->digits == 0     ? 0
                   : decimal->exponent == 0 ? integerToQuadBits(decimal->digits)
                                            : decimalToQuadBits(decimal->digits, decimal->exponent);
    storeValue(bits, decimal->negative, out);
    return true;
}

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

// The unsigned text [begin, end) of one to eight digits, from the eight bytes
// that end where it ends, the bytes ahead of it taken as zeros: the commonest
// token of all, in a handful of word operations. The test goes by the last
// eight bytes first and by the length after it, so that the branches follow
// the kind of text: a decimal with a point among them, or an integer.
bool convertShortInteger(const char* begin, const char* end, Number& out)
{
    long length = end - begin;
    std::uint64_t word = lastBytesWithZerosAhead(end, length < 8 ? length : 8);
    if (nonDigitBytes(word) != 0 || length > 8)
        return false;
    storeExactInteger(parseEightDigits(word), false, out);
    return true;
}

// Every other text inside a file. Out of line, so that the short integers
// take a path that saves and restores no registers.
[[gnu::noinline]] bool convertInWindowOrOtherwise(std::string_view text, std::string_view readable, Number& out)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    bool negative = begin != end && *begin == '-';
    begin += begin != end && (negative || *begin == '+');
    long length = end - begin;
    if (length >= 1 && length <= windowSize && end - readable.data() >= windowSize) {
        if (convertWindow(begin, end, negative, out))
            return true;
    }
    return convertTextShortcut(text, out);
}

}  // namespace

bool convertTextShortcut(std::string_view text, Number& out)
{
    if constexpr (!shortcutsEnabled)
        return false;
    return convert(text.data(), EndPosition{text.data() + text.size()}, out);
}

bool convertTextShortcut(std::string_view text, std::string_view readable, Number& out)
{
    if constexpr (!shortcutsEnabled)
        return false;
    const char* end = text.data() + text.size();
    if (end - readable.data() >= 8 && !text.empty() && convertShortInteger(text.data(), end, out))
        return true;
    return convertInWindowOrOtherwise(text, readable, out);
}

bool convertTextShortcut(const char* text, Number& out)
{
    if constexpr (!shortcutsEnabled)
        return false;
    return convert(text, EndNul{}, out);
}

}  // namespace number_internal
