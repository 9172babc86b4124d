// Short decimals without strtoflt128. A text of at most 19 significant digits
// is an integer m < 2^64 over 10^k. Both are exact in binary128 (10^k for
// k <= 48), so one binary128 division rounds m / 10^k correctly, which is what
// strtoflt128 delivers; whether that value is exact in double can often be
// decided on the integers alone.
#include "number/text_fast.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

namespace {

constexpr int maxSignificantDigits = 19;  // 10^19 - 1 < 2^64
constexpr int maxFractionDigits = 48;     // 10^48 = 2^48 * 5^48 with 5^48 < 2^113
constexpr int doubleSignificandBits = 53;

struct ShortDecimal {
    std::uint64_t digits;  // all digits as one integer, leading zeros dropped
    int fractionDigits;    // the value is digits / 10^fractionDigits
};

std::optional<ShortDecimal> scan(char const* text) {
    ShortDecimal decimal{0, 0};
    int significant = 0;
    bool anyDigit = false;
    bool afterPoint = false;
    for (char const* p = text; *p != '\0'; ++p) {
        unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit < 10) {
            if ((decimal.digits != 0 || digit != 0) && ++significant > maxSignificantDigits)
                return std::nullopt;
            decimal.digits = decimal.digits * 10 + digit;
            decimal.fractionDigits += afterPoint;
            anyDigit = true;
        } else if (*p == '.' && !afterPoint) {
            afterPoint = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit || decimal.fractionDigits > maxFractionDigits)
        return std::nullopt;
    return decimal;
}

// An unsigned integer is exact in double when its significant bits, from the
// highest set bit down to the lowest, fit the 53-bit significand.
bool fitsDoubleSignificand(std::uint64_t value) {
    return (value >> std::countr_zero(value | (std::uint64_t{1} << 63))) < (std::uint64_t{1} << doubleSignificandBits);
}

// A binary128 value far inside the normal range of double (as every short
// decimal is) is a double exactly when the low 60 of its 112 fraction bits are zero.
bool isDouble(__float128 value) {
    constexpr unsigned __int128 lowFractionBits = (static_cast<unsigned __int128>(1) << 60) - 1;
    return (std::bit_cast<unsigned __int128>(value) & lowFractionBits) == 0;
}

// The exact binary128 form of a positive normal double or of +0, built from
// its bits: the library's conversion reads the rounding mode from MXCSR,
// which costs more than all the rest of a short conversion.
__float128 widen(double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    if (bits == 0)
        return 0;
    constexpr std::uint64_t rebias = 16383 - 1023;
    unsigned __int128 exponent = (bits >> 52) + rebias;
    unsigned __int128 fraction = bits & ((std::uint64_t{1} << 52) - 1);
    return std::bit_cast<__float128>(exponent << 112 | fraction << 60);
}

// The general conversion keeps the binary128 result in the stale field of a
// double-mode Number; so does the shortcut.
Number doubleMode(double value) {
    Number number(value);
    number.flt128 = widen(value);
    return number;
}

double powerOfTwo(int exponent) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(1023 + exponent) << 52);
}

constexpr std::array<std::uint64_t, 28> powersOfFive = [] {
    std::array<std::uint64_t, 28> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 5;
    }
    return powers;
}();

constexpr std::array<__float128, maxFractionDigits + 1> powersOfTen = [] {
    std::array<__float128, maxFractionDigits + 1> powers{};
    __float128 power = 1;
    for (__float128& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

Number convertInteger(std::uint64_t digits) {
    if (fitsDoubleSignificand(digits))
        return doubleMode(static_cast<double>(digits));
    return Number(static_cast<__float128>(digits));
}

// digits / 10^k = (digits / 5^k) / 2^k: a binary fraction when 5^k divides
// the digits, and then exact in double if the quotient fits the significand.
std::optional<Number> convertBinaryFraction(ShortDecimal decimal) {
    int k = decimal.fractionDigits;
    if (k >= static_cast<int>(powersOfFive.size()) || decimal.digits % powersOfFive[k] != 0)
        return std::nullopt;
    std::uint64_t quotient = decimal.digits / powersOfFive[k];
    if (!fitsDoubleSignificand(quotient))
        return std::nullopt;
    return doubleMode(static_cast<double>(quotient) * powerOfTwo(-k));
}

Number convertFraction(ShortDecimal decimal) {
    if (decimal.digits == 0)
        return doubleMode(0.0);
    if (std::optional<Number> exact = convertBinaryFraction(decimal))
        return *exact;
    __float128 value = static_cast<__float128>(decimal.digits) / powersOfTen[decimal.fractionDigits];
    if (isDouble(value))
        return doubleMode(static_cast<double>(value));
    return Number(value);
}

}  // namespace

bool convertShortDecimal(char const* text, Number& out) {
    std::optional<ShortDecimal> decimal = scan(text);
    if (!decimal)
        return false;
    out = decimal->fractionDigits == 0 ? convertInteger(decimal->digits) : convertFraction(*decimal);
    return true;
}
