// Short decimals without strtoflt128. A text of at most 19 significant digits
// is an integer m < 2^64 over 10^k. strtoflt128 delivers m / 10^k rounded
// correctly to binary128; so does integer arithmetic with a reciprocal of 5^k
// (k < 28), and so does one binary128 division, since m and 10^k (k <= 48)
// are exact in binary128. Whether the value is exact in double is decided on
// the integers where that is possible.
#include "number/text_fast.h"
#include "number/quad_bits.h"

#include <algorithm>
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

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Appends the digits at `p` to `value`; past the significant digits it wraps
// harmlessly, since such a text is left to the general conversion.
char const* appendDigits(char const* p, std::uint64_t& value) {
    for (; isDigit(*p); ++p)
        value = value * 10 + static_cast<unsigned char>(*p - '0');
    return p;
}

char const* skipZeros(char const* p) {
    while (*p == '0')
        ++p;
    return p;
}

std::optional<ShortDecimal> scan(char const* text) {
    // Leading zeros, before the point and, when nothing else precedes them,
    // after it, are no significant digits.
    char const* p = skipZeros(text);
    bool anyDigit = p != text;
    ShortDecimal decimal{0, 0};
    char const* significantStart = p;
    p = appendDigits(p, decimal.digits);
    long significant = p - significantStart;
    if (*p == '.') {
        char const* fractionStart = ++p;
        if (decimal.digits == 0)
            p = skipZeros(p);
        significantStart = p;
        p = appendDigits(p, decimal.digits);
        significant += p - significantStart;
        decimal.fractionDigits = static_cast<int>(std::min<long>(p - fractionStart, maxFractionDigits + 1));
        anyDigit |= decimal.fractionDigits > 0;
    }
    anyDigit |= significant > 0;
    if (*p != '\0' || !anyDigit || significant > maxSignificantDigits || decimal.fractionDigits > maxFractionDigits)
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
    return quadFromBits(exponent << 112 | fraction << 60);
}

// The three fields of the result, set at the end without a call to one of
// Number's constructors, which lie in another translation unit.
struct Fields {
    double dbl;
    __float128 flt128;
    PREC prec;
};

// The general conversion keeps the binary128 result in the stale field of a
// double-mode Number; so does the shortcut.
Fields doubleMode(double value) { return {value, widen(value), PREC::DOUBLE}; }

Fields quadMode(__float128 value) { return {0.0, value, PREC::FLT128}; }

double powerOfTwo(int exponent) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(1023 + exponent) << 52);
}

constexpr std::size_t powersOfFiveIn64Bits = 28;  // 5^27 < 2^63

constexpr std::array<std::uint64_t, powersOfFiveIn64Bits> powersOfFive = [] {
    std::array<std::uint64_t, powersOfFiveIn64Bits> powers{};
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

Fields convertInteger(std::uint64_t digits) {
    if (fitsDoubleSignificand(digits))
        return doubleMode(static_cast<double>(digits));
    return quadMode(static_cast<__float128>(digits));
}

// 5^k is odd, so it has an inverse modulo 2^64; multiplying by that inverse
// divides exactly, and m is a multiple of 5^k exactly when the product is no
// larger than the largest quotient, (2^64 - 1) / 5^k. No division instruction.
struct ExactDivisor {
    std::uint64_t inverse;
    std::uint64_t largestQuotient;
};

constexpr std::array<ExactDivisor, powersOfFive.size()> exactDivisorsOfFive = [] {
    constexpr std::uint64_t inverseOfFive = 0xcccccccccccccccd;  // 5 * this = 1 modulo 2^64
    std::array<ExactDivisor, powersOfFive.size()> divisors{};
    std::uint64_t inverse = 1;
    for (std::size_t k = 0; k < divisors.size(); ++k) {
        divisors[k] = {inverse, ~std::uint64_t{0} / powersOfFive[k]};
        inverse *= inverseOfFive;
    }
    return divisors;
}();

// digits / 10^k = (digits / 5^k) / 2^k: a binary fraction when 5^k divides
// the digits, and then exact in double if the quotient fits the significand.
std::optional<Fields> convertBinaryFraction(ShortDecimal decimal) {
    auto k = static_cast<std::size_t>(decimal.fractionDigits);
    if (k >= exactDivisorsOfFive.size())
        return std::nullopt;
    std::uint64_t quotient = decimal.digits * exactDivisorsOfFive[k].inverse;
    if (quotient > exactDivisorsOfFive[k].largestQuotient || !fitsDoubleSignificand(quotient))
        return std::nullopt;
    return doubleMode(static_cast<double>(quotient) * powerOfTwo(-decimal.fractionDigits));
}

// floor(2^(127 + w) / 5^k), w the bit width of 5^k: a reciprocal of 5^k with
// its top bit at 2^127, by bitwise long division.
constexpr unsigned __int128 reciprocalOfPowerOfFive(int k) {
    std::uint64_t divisor = powersOfFive[static_cast<std::size_t>(k)];
    int numeratorBits = 127 + std::bit_width(divisor);
    unsigned __int128 quotient = 0;
    std::uint64_t remainder = 0;
    for (int bit = numeratorBits; bit >= 0; --bit) {
        unsigned __int128 twice = static_cast<unsigned __int128>(remainder) * 2 + (bit == numeratorBits);
        quotient = quotient * 2 + (twice >= divisor);
        remainder = static_cast<std::uint64_t>(twice >= divisor ? twice - divisor : twice);
    }
    return quotient;
}

constexpr std::array<unsigned __int128, powersOfFive.size()> reciprocalsOfFive = [] {
    std::array<unsigned __int128, powersOfFive.size()> reciprocals{};
    for (std::size_t k = 1; k < reciprocals.size(); ++k)
        reciprocals[k] = reciprocalOfPowerOfFive(static_cast<int>(k));
    return reciprocals;
}();

// The truncated quotient q = floor(m * 2^t / 5^k), in [2^113, 2^115), and
// the remainder r of that division.
struct ScaledQuotient {
    unsigned __int128 q;
    std::uint64_t r;
    int t;
};

// With the reciprocal, a 64 x 128-bit product gives q or q - 1; the exact
// remainder, below 2 * 5^k and so exact in 128-bit wrap-around arithmetic,
// tells which. For 1 <= k < 28 and m > 0; no division instruction.
ScaledQuotient divideByPowerOfFive(std::uint64_t m, int k) {
    std::uint64_t d = powersOfFive[static_cast<std::size_t>(k)];
    unsigned __int128 reciprocal = reciprocalsOfFive[static_cast<std::size_t>(k)];
    int mBits = std::bit_width(m);
    int t = 114 - mBits + std::bit_width(d);

    unsigned __int128 low = static_cast<unsigned __int128>(m) * static_cast<std::uint64_t>(reciprocal);
    unsigned __int128 high = static_cast<unsigned __int128>(m) * static_cast<std::uint64_t>(reciprocal >> 64) + (low >> 64);
    int shift = 13 + mBits;  // m * reciprocal / 2^shift is below m * 2^t / d by less than 1
    unsigned __int128 q = shift >= 64 ? high >> (shift - 64)
                                      : high << (64 - shift) | static_cast<std::uint64_t>(low) >> shift;

    unsigned __int128 scaled = t < 128 ? static_cast<unsigned __int128>(m) << t : 0;
    auto r = static_cast<std::uint64_t>(scaled - q * d);
    if (r >= d) {
        ++q;
        r -= d;
    }
    return {q, r, t};
}

// Rounds (q + r / d) / 2^drop to nearest, ties to even, where r / d < 1 is
// the part of the exact quotient below q.
unsigned __int128 roundToNearestEven(unsigned __int128 q, int drop, std::uint64_t r) {
    unsigned __int128 dropped = q & ((static_cast<unsigned __int128>(1) << drop) - 1);
    unsigned __int128 half = static_cast<unsigned __int128>(1) << (drop - 1);
    q >>= drop;
    bool up = dropped > half || (dropped == half && (r != 0 || (q & 1) != 0));
    return q + up;
}

// m / 10^k = (m / 5^k) / 2^k, rounded correctly to binary128.
__float128 divideByPowerOfTen(std::uint64_t m, int k) {
    ScaledQuotient quotient = divideByPowerOfFive(m, k);
    int drop = std::bit_width(quotient.q) - 113;  // 1 or 2 bits beyond the significand
    unsigned __int128 significand = roundToNearestEven(quotient.q, drop, quotient.r);
    int exponent = 112 + drop - quotient.t - k;  // of the leading bit
    if (significand >> 113) {  // rounded up to the next power of two
        significand >>= 1;
        ++exponent;
    }
    unsigned __int128 biased = static_cast<unsigned __int128>(16383 + exponent);
    unsigned __int128 fraction = significand & ((static_cast<unsigned __int128>(1) << 112) - 1);
    return quadFromBits(biased << 112 | fraction);
}

Fields convertFraction(ShortDecimal decimal) {
    if (decimal.digits == 0)
        return doubleMode(0.0);
    if (std::optional<Fields> exact = convertBinaryFraction(decimal))
        return *exact;
    int k = decimal.fractionDigits;
    __float128 value = k < static_cast<int>(powersOfFive.size())
                           ? divideByPowerOfTen(decimal.digits, k)
                           : static_cast<__float128>(decimal.digits) / powersOfTen[k];
    if (isDouble(value))
        return doubleMode(static_cast<double>(value));
    return quadMode(value);
}

}  // namespace

bool convertShortDecimal(char const* text, Number& out) {
    std::optional<ShortDecimal> decimal = scan(text);
    if (!decimal)
        return false;
    Fields fields = decimal->fractionDigits == 0 ? convertInteger(decimal->digits) : convertFraction(*decimal);
    out.dbl = fields.dbl;
    out.flt128 = fields.flt128;
    out.prec = fields.prec;
    return true;
}
