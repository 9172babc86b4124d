// Reads the sign, digits and exponent of a plain decimal text with pointer
// loops, then builds the binary128 value in integer arithmetic; whether it is
// exact in double, and the double itself, come from the bits.
#include "number/shortcuts/text_conversion.h"

#include <bit>
#include <cstdlib>
#include <cstdint>
#include <optional>

#include "number/quad_bits.h"
#include "number/shortcuts/decimal_to_quad.h"

namespace {

constexpr int maxDigitsIn64Bits = 19;  // 10^19 - 1 < 2^64
constexpr int exponentCap = 100000;    // far beyond every exponent the shortcut takes

// A decimal text as sign, significant digits and power of ten.
struct Decimal {
    UInt128 digits;
    int exponent;  // the value is digits * 10^exponent
    bool negative;
};

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// One run of digit characters, [begin, end).
struct DigitRun {
    char const* begin;
    char const* end;
    long length() const { return end - begin; }
};

class Scanner {
public:
    explicit Scanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool atEnd() const { return p_ == end_; }

    bool take(char c)
    {
        if (atEnd() || *p_ != c)
            return false;
        ++p_;
        return true;
    }

    // Leading zeros are no significant digits: returns how many were skipped.
    long skipZeros()
    {
        char const* start = p_;
        while (!atEnd() && *p_ == '0')
            ++p_;
        return p_ - start;
    }

    // Digits, accumulated into `value` on the way; past 19 digits the value
    // wraps harmlessly, since such a run is read again into 128 bits.
    DigitRun digits(std::uint64_t& value)
    {
        char const* start = p_;
        for (; !atEnd() && isDigit(*p_); ++p_)
            value = value * 10 + static_cast<unsigned char>(*p_ - '0');
        return {start, p_};
    }

    // Optional sign and at least one digit; saturates at the cap.
    std::optional<int> exponent()
    {
        bool negative = take('-');
        if (!negative)
            take('+');
        if (atEnd() || !isDigit(*p_))
            return std::nullopt;
        int value = 0;
        for (; !atEnd() && isDigit(*p_); ++p_)
            value = value < exponentCap ? value * 10 + (*p_ - '0') : value;
        return negative ? -value : value;
    }

private:
    char const* p_;
    char const* end_;
};

UInt128 readDigits(UInt128 value, DigitRun run)
{
    for (char const* p = run.begin; p != run.end; ++p)
        value = value * 10 + static_cast<unsigned char>(*p - '0');
    return value;
}

// Zeros at the end of the significant digits only scale the value: dropping
// them brings a long text such as 1.0000000000000000000000000000000000000
// within 34 digits. Returns how many were dropped, each one power of ten.
long dropTrailingZeros(DigitRun& integer, DigitRun& fraction)
{
    long before = integer.length() + fraction.length();
    while (fraction.length() > 0 && fraction.end[-1] == '0')
        --fraction.end;
    if (fraction.length() == 0) {
        while (integer.length() > 0 && integer.end[-1] == '0')
            --integer.end;
    }
    return before - integer.length() - fraction.length();
}

std::optional<Decimal> scan(std::string_view text)
{
    Scanner scanner(text);
    Decimal decimal{0, 0, scanner.take('-')};
    if (!decimal.negative)
        scanner.take('+');

    std::uint64_t value = 0;
    long leadingZeros = scanner.skipZeros();
    DigitRun integer = scanner.digits(value);
    DigitRun fraction{integer.end, integer.end};
    long fractionLength = 0;
    if (scanner.take('.')) {
        // Behind the point, zeros are significant only after a nonzero digit.
        long fractionZeros = integer.length() == 0 ? scanner.skipZeros() : 0;
        leadingZeros += fractionZeros;
        fraction = scanner.digits(value);
        fractionLength = fractionZeros + fraction.length();
    }
    if (leadingZeros + integer.length() + fraction.length() == 0)
        return std::nullopt;  // no digit at all: ".", "-", "e5"

    long exponent = -fractionLength;
    if (scanner.take('e') || scanner.take('E')) {
        std::optional<int> written = scanner.exponent();
        if (!written || std::abs(*written) >= exponentCap)
            return std::nullopt;  // the number ends before the e, or its exponent was cut
        exponent += *written;
    }
    if (!scanner.atEnd())
        return std::nullopt;

    long significant = integer.length() + fraction.length();
    bool wrapped = significant > maxDigitsIn64Bits;
    if (significant > maxShortcutSignificantDigits) {
        exponent += dropTrailingZeros(integer, fraction);
        significant = integer.length() + fraction.length();
        if (significant > maxShortcutSignificantDigits)
            return std::nullopt;
    }
    if (significant == 0)
        return decimal;  // a zero, whatever its exponent
    if (exponent < minShortcutDecimalExponent || exponent > maxShortcutDecimalExponent)
        return std::nullopt;
    decimal.digits = wrapped ? readDigits(readDigits(0, integer), fraction) : value;
    decimal.exponent = static_cast<int>(exponent);
    return decimal;
}

// Every value the shortcut builds lies far inside the normal range of double,
// where a binary128 value is a double exactly when the low 60 of its 112
// fraction bits are zero, and the double has the same sign, exponent and top
// fraction bits.
constexpr int droppedFractionBits = 112 - 52;
constexpr UInt128 signBit = static_cast<UInt128>(1) << 127;

bool isDouble(UInt128 quadBits)
{
    return (quadBits & ((static_cast<UInt128>(1) << droppedFractionBits) - 1)) == 0;
}

double narrow(UInt128 quadBits)
{
    constexpr std::uint64_t rebias = 16383 - 1023;
    auto sign = static_cast<std::uint64_t>(quadBits >> 127);
    auto exponent = static_cast<std::uint64_t>(quadBits >> 112) & 0x7fff;
    auto fraction = static_cast<std::uint64_t>(quadBits >> droppedFractionBits) & ((std::uint64_t{1} << 52) - 1);
    std::uint64_t biased = exponent == 0 ? 0 : exponent - rebias;  // zero stays zero
    return std::bit_cast<double>(sign << 63 | biased << 52 | fraction);
}

}  // namespace

bool convertTextShortcut(std::string_view text, Number& out)
{
    std::optional<Decimal> decimal = scan(text);
    if (!decimal)
        return false;
    UInt128 bits = decimal->digits == 0 ? 0 : decimalToQuadBits(decimal->digits, decimal->exponent);
    if (decimal->negative)
        bits |= signBit;
    // The fields are set one by one: Number's constructors lie in another
    // translation unit. Like the general conversion, a double-mode result
    // keeps its binary128 form in the stale field.
    out.flt128 = quadFromBits(bits);
    if (isDouble(bits)) {
        out.dbl = narrow(bits);
        out.prec = PREC::DOUBLE;
    } else {
        out.dbl = 0.0;
        out.prec = PREC::FLT128;
    }
    return true;
}
