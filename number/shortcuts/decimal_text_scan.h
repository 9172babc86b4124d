// The scan of the text ladder: a decimal text read into its sign, its
// significant digits as one integer and a power of ten, as fast_float's
// number scan or abseil's ParseFloat read one, for the rungs below it that
// build a binary value from the decimal (number/text.cpp).
//
// scan(text, end) takes a text of the form [+-]digits[.digits][(e|E)[+-]digits]
// with at least one digit before the exponent, which ends where `end` says:
// at a position (EndPosition) or at its NUL (EndNul). It gives
// - a zero, whatever its exponent (the exponent of a zero means nothing);
// - otherwise the digits as an integer below 10^38 and the power of ten of
//   its last digit, from minPowerOfTen to maxPowerOfTen, the powers that
//   powers_of_ten.h holds. Of more than 19 digits, leading zeros and, beyond
//   34 significant ones, trailing zeros are dropped; of more than 38 left the
//   first 38 are kept and `moreDigits` tells that the others are not all
//   zeros.
// It gives nothing for every other text, for an exponent written with 100000
// or more in magnitude, and for a value beyond those powers.
//
// Read by number/text.cpp alone, as its own code, as are the rungs: they keep
// internal linkage so that the compiler inlines them into the ladder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include "number/internal/binary_format.h"
#include "number/shortcuts/eight_digits.h"
#include "number/shortcuts/exact_decimal_limits.h"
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

// A text inside a file after its sign, for the rungs that read a token's
// bytes (decimal_of_sixteen_characters.h, scientific_of_nineteen_digits.h):
// where its digits begin and where it ends, and whether the sign was a minus.
struct UnsignedText {
    const char* begin;
    const char* end;
    bool negative;
};

UnsignedText withoutSign(std::string_view text)
{
    const char* begin = text.data();
    char first = text.empty() ? '\0' : *begin;
    bool negative = first == '-';
    // without a branch on the sign, as in storeValue
    return {begin + (negative | (first == '+')), text.data() + text.size(), negative};
}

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
    // texts (text_conversion_bench, the integers and decimals shapes);
    // beyond them, in a view, eight at a time while eight bytes are left, and
    // the last few at once when the view ends with them.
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
// follow each other, so the fewer the quicker (text_conversion_bench, the
// long_decimals and 70_digit_integers shapes).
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
[[gnu::always_inline]] inline std::optional<Decimal> scan(const char* text, End end)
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

}  // namespace

}  // namespace number_internal
