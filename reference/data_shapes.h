// Input files of the shapes that users feed the profiler, made from a seed:
// long runs of one kind of number text, with chosen texts (a NaN, a value
// that leaves double, an infinity ...) placed at chosen token positions,
// such as the edges of the profiler's blocks. The one table of shapes for
// the fuzz targets, the tests and the benchmarks: the fuzz targets build
// files from a few bytes, the tests from a table, and the comparison bench
// has write_shaped_file write them. A shape added to `shapes` is taken by
// all of them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "random_draws.h"

namespace data_shapes {

using random_draws::coin;
using random_draws::digits;
using random_draws::leadingDigits;
using random_draws::Random;
using random_draws::uniform;

// `hundredths` / 100 with its two decimals: 12345 as 123.45, -7 as -0.07.
inline void appendHundredths(int hundredths, std::string& out)
{
    if (hundredths < 0)
        out += '-';
    const int magnitude = std::abs(hundredths);
    out += std::to_string(magnitude / 100);
    out += '.';
    out += static_cast<char>('0' + magnitude / 10 % 10);
    out += static_cast<char>('0' + magnitude % 10);
}

// Seven significant digits in C's %e form, such as -4.183920e+127.
inline void appendSevenDigitsE(Random& random, int lowest, int highest, bool signs, std::string& out)
{
    const bool negative = signs && coin(random);
    const int exponent = uniform(random, lowest, highest);
    const std::string mantissa = leadingDigits(random, 7);
    char text[32];
    std::snprintf(text, sizeof text, "%s%c.%se%+03d", negative ? "-" : "", mantissa[0], mantissa.c_str() + 1, exponent);
    out += text;
}

// Digits with a point after the first `whole` of them.
inline void appendWithPoint(const std::string& digits, std::size_t whole, std::string& out)
{
    out.append(digits, 0, whole);
    out += '.';
    out.append(digits, whole);
}

// Each writes the text of one value.
using ValueWriter = void (*)(Random&, std::string&);

struct Shape {
    std::string_view name;
    std::string_view what;  // its values, for the table of the comparison bench's files
    ValueWriter write;
};

inline void writeInteger(Random& random, std::string& out)
{
    out += std::to_string(uniform(random, 0, 999999));
}

// Their squares pass 2^53, and three of them their sum of squares does too.
inline void writeLargeInteger(Random& random, std::string& out)
{
    out += std::to_string(100000000 + uniform(random, 0, 9));
}

inline void writeZero(Random&, std::string& out)
{
    out += '0';
}

inline void writeDecimal(Random& random, std::string& out)
{
    out += std::to_string(uniform(random, 0, 9999));
    out += '.';
    out += digits(random, uniform(random, 1, 6));
}

inline void writeHalfZeros(Random& random, std::string& out)
{
    if (coin(random))
        writeZero(random, out);
    else
        writeDecimal(random, out);
}

inline void writeMix(Random& random, std::string& out)
{
    if (coin(random))
        writeInteger(random, out);
    else
        writeDecimal(random, out);
}

inline void writeSignedReading(Random& random, std::string& out)
{
    appendHundredths(uniform(random, -5000, 5000), out);
}

inline void writeScientific(Random& random, std::string& out)
{
    appendSevenDigitsE(random, -300, 300, true, out);
}

inline void writeHugeExponent(Random& random, std::string& out)
{
    appendSevenDigitsE(random, 100, 300, false, out);
}

inline void writeTinyExponent(Random& random, std::string& out)
{
    appendSevenDigitsE(random, -300, -100, false, out);
}

// Both signs of mantissa and exponent, exponents across the double range
// and, now and then, beyond it.
inline void writeVariedScientific(Random& random, std::string& out)
{
    if (coin(random))
        out += '-';
    out += leadingDigits(random, 1);
    out += '.';
    out += digits(random, uniform(random, 1, 16));
    out += coin(random) ? "e" : "e-";
    out += std::to_string(uniform(random, 0, 99) == 0 ? 400 : uniform(random, 0, 300));
}

inline void writeLongDecimal(Random& random, std::string& out)
{
    const int count = uniform(random, 35, 40);
    const auto whole = static_cast<std::size_t>(uniform(random, 1, 6));
    appendWithPoint(leadingDigits(random, count), whole, out);
}

// Two tokens each, as "%63s" cuts them.
inline void writeSeventyDigitInteger(Random& random, std::string& out)
{
    out += leadingDigits(random, 70);
}

inline void writeOneDigit(Random& random, std::string& out)
{
    out += digits(random, 1);
}

inline void writePrice(Random& random, std::string& out)
{
    appendHundredths(uniform(random, 1, 99999), out);
}

// Two values a tenth either side of their mean, each a million times that
// distance from zero: the one-pass formula subtracts sums that agree in
// about 14 of their digits.
inline void writeIllConditioned(Random& random, std::string& out)
{
    out += coin(random) ? "1000000.1" : "1000000.3";
}

// k / 2^j exactly, such as 17.125 or 0.375: whole digits, then the j digits of k * 5^j.
inline void appendBinaryFraction(Random& random, std::string& out)
{
    const int j = uniform(random, 1, 10);
    const std::uint64_t k = 2 * static_cast<std::uint64_t>(uniform(random, 0, (1 << (j - 1)) - 1)) + 1;
    std::uint64_t scaled = k;
    for (int i = 0; i < j; ++i)
        scaled *= 5;
    const std::string fraction = std::to_string(scaled);
    out += std::to_string(uniform(random, 0, 99));
    out += '.';
    out.append(static_cast<std::size_t>(j) - fraction.size(), '0');
    out += fraction;
}

// A mantissa of one to nine digits with a point after the first, an
// exponent from -6 to 5 behind e or E.
inline void appendShortScientific(Random& random, std::string& out)
{
    const std::string mantissa = leadingDigits(random, uniform(random, 1, 9));
    if (mantissa.size() == 1)
        out += mantissa;
    else
        appendWithPoint(mantissa, 1, out);
    out += coin(random) ? 'e' : 'E';
    out += std::to_string(uniform(random, -6, 5));
}

// 16 to 34 significant digits, one to four of them before the point.
inline void appendManyDigitDecimal(Random& random, std::string& out)
{
    const int count = uniform(random, 16, 34);
    const auto whole = static_cast<std::size_t>(uniform(random, 1, 4));
    appendWithPoint(leadingDigits(random, count), whole, out);
}

// Each value of another kind than the one before it, most of the time.
inline void writeInterleaved(Random& random, std::string& out)
{
    if (uniform(random, 0, 9) < 3)
        out += '-';
    switch (uniform(random, 0, 4)) {
        case 0:
            return writeInteger(random, out);
        case 1:
            return writeDecimal(random, out);
        case 2:
            return appendBinaryFraction(random, out);
        case 3:
            return appendShortScientific(random, out);
        default:
            return appendManyDigitDecimal(random, out);
    }
}

// The one table: a new shape is a row here.
inline constexpr std::array shapes{
    Shape{"integers", "0 … 999999", writeInteger},
    Shape{"large_integers", "100000000 … 100000009: squares beyond 2^53", writeLargeInteger},
    Shape{"zeros", "every value 0", writeZero},
    Shape{"decimals", "0 … 9999 with 1–6 fraction digits", writeDecimal},
    Shape{"half_zeros", "`0` or a decimal as above, half each", writeHalfZeros},
    Shape{"mix", "integers and decimals, half each", writeMix},
    Shape{"signed_readings", "−50.00 … 50.00", writeSignedReading},
    Shape{"scientific", "seven digits, exponents −300 … 300, both signs", writeScientific},
    Shape{"huge_exponents", "seven digits, exponents 100 … 300", writeHugeExponent},
    Shape{"tiny_exponents", "seven digits, exponents −300 … −100", writeTinyExponent},
    Shape{"varied_scientific", "2–17 digits, exponents −300 … 300 and, one in a hundred, 400", writeVariedScientific},
    Shape{"long_decimals", "35–40 significant digits, 1–6 before the point", writeLongDecimal},
    Shape{"70_digit_integers", "70 digits: two tokens each", writeSeventyDigitInteger},
    Shape{"one_digit", "0 … 9", writeOneDigit},
    Shape{"prices", "0.01 … 999.99", writePrice},
    Shape{"ill_conditioned", "1000000.1 or 1000000.3: spread a ten-millionth of the values", writeIllConditioned},
    Shape{"interleaved",
          "30 % negative; integers, decimals, k / 2^j, 1–9 digits with e or E and exponents −6 … 5, 16–34 digits",
          writeInterleaved},
};

// Texts that take a value off the shape's usual route.
namespace special {
inline constexpr std::string_view nan = "nan";
inline constexpr std::string_view inf = "inf";
inline constexpr std::string_view minusInf = "-inf";
inline constexpr std::string_view zero = "0";
inline constexpr std::string_view minusZero = "-0";
inline constexpr std::string_view quad = "0.1";                // not exact in double
inline constexpr std::string_view squareRounds = "134217729";  // 2^27 + 1: exact, its square is not
inline constexpr std::string_view squareOverflows = "0x1p600";
inline constexpr std::string_view squareUnderflows = "0x1p-600";
inline constexpr std::string_view beyondDouble = "1e400";
inline constexpr std::string_view junk = "12abc";
inline constexpr std::string_view beyondQuad = "1e5000";   // counts as infinity
inline constexpr std::string_view belowQuad = "-1e-5000";  // counts as -0
inline constexpr std::string_view nulInside{"7\0x", 3};    // reads as 7
}  // namespace special

inline constexpr std::array specials{
    special::nan,
    special::inf,
    special::minusInf,
    special::zero,
    special::minusZero,
    special::quad,
    special::squareRounds,
    special::squareOverflows,
    special::squareUnderflows,
    special::beyondDouble,
    special::junk,
    special::beyondQuad,
    special::belowQuad,
    special::nulInside,
};

struct Placement {
    std::size_t token;  // the token that `text` stands as
    std::string_view text;
};

// How the tokens are set apart: blanks of every kind, mostly newlines, as
// the tests and fuzz targets take them; or one value a line, the one layout
// that every tool of the comparison bench reads.
enum class Layout {
    mixedBlanks,
    lines,
};

inline char separator(Random& random, Layout layout)
{
    static constexpr std::string_view separators = "\n\n\n\n \t";
    if (layout == Layout::lines)
        return '\n';
    return random_draws::pick(random, separators);
}

// The tokens "%63s" makes of a value's text.
inline std::size_t tokensOf(std::size_t length)
{
    return (length + 62) / 63;
}

// About `tokens` tokens of `shape` from `seed`, each placement's text as the
// token it names (on a shape of two-token values, at the next value's start
// when it names the second token of a value). Placements beyond the end come
// last.
inline std::string shapedFile(const Shape& shape, std::uint64_t seed, std::size_t tokens,
                              std::span<const Placement> placements, Layout layout = Layout::mixedBlanks)
{
    std::vector<Placement> due(placements.begin(), placements.end());
    std::stable_sort(due.begin(), due.end(), [](const Placement& a, const Placement& b) { return a.token < b.token; });
    Random random(seed);
    std::string text;
    std::size_t written = 0;
    auto next = due.begin();
    while (written < tokens || next != due.end()) {
        if (next != due.end() && (next->token <= written || written >= tokens)) {
            text += next->text;
            ++next;
            ++written;
        } else {
            const std::size_t start = text.size();
            shape.write(random, text);
            written += tokensOf(text.size() - start);
        }
        text += separator(random, layout);
    }
    return text;
}

// The row of that name; an unknown name throws, so that a test or a tool
// that asks for a renamed row stops with the name it asked for.
inline const Shape& shapeNamed(std::string_view name)
{
    auto found = std::find_if(shapes.begin(), shapes.end(), [&](const Shape& s) { return s.name == name; });
    if (found == shapes.end())
        throw std::invalid_argument("no data shape is named " + std::string(name));
    return *found;
}

}  // namespace data_shapes
