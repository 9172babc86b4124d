// Input files of the shapes that users feed the profiler, made from a seed:
// long runs of one kind of number text, with chosen texts (a NaN, a value
// that leaves double, an infinity ...) placed at chosen token positions,
// such as the edges of the profiler's blocks. The fuzz targets build them
// from a few bytes and the tests from a table.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace data_shapes {

using Random = std::mt19937_64;

inline std::uint64_t below(Random& random, std::uint64_t bound)
{
    return random() % bound;
}

inline void appendDigits(Random& random, std::size_t count, std::string& out)
{
    for (std::size_t i = 0; i < count; ++i)
        out += static_cast<char>('0' + below(random, 10));
}

// A digit string of `count` digits whose first one is not 0.
inline void appendLeadingDigits(Random& random, std::size_t count, std::string& out)
{
    out += static_cast<char>('1' + below(random, 9));
    appendDigits(random, count - 1, out);
}

inline void appendSign(Random& random, std::string& out)
{
    if (below(random, 2) != 0)
        out += '-';
}

// `value` / 100 with its two decimals, e.g. 12345 as 123.45 and 7 as 0.07.
inline void appendHundredths(std::uint64_t value, std::string& out)
{
    const std::uint64_t cents = value % 100;
    out +=
        std::to_string(value / 100) + '.' + static_cast<char>('0' + cents / 10) + static_cast<char>('0' + cents % 10);
}

// Each writes the text of one value; a value of more than 63 characters is
// two tokens.
using ValueWriter = void (*)(Random&, std::string&);

struct Shape {
    std::string_view name;
    ValueWriter write;
    std::size_t tokensPerValue;
};

inline void writeInteger(Random& random, std::string& out)
{
    out += std::to_string(below(random, 1000000));
}

// Their squares pass 2^53, and three of them their sum of squares does too.
inline void writeLargeInteger(Random& random, std::string& out)
{
    out += std::to_string(100000000 + below(random, 10));
}

inline void writeZero(Random&, std::string& out)
{
    out += '0';
}

// As the comparison bench's decimals: up to four integer digits, one to six places.
inline void writeDecimal(Random& random, std::string& out)
{
    out += std::to_string(below(random, 10000)) + '.';
    appendDigits(random, 1 + below(random, 6), out);
}

inline void writeHalfZeros(Random& random, std::string& out)
{
    if (below(random, 2) == 0)
        writeZero(random, out);
    else
        writeDecimal(random, out);
}

inline void writeMix(Random& random, std::string& out)
{
    if (below(random, 2) == 0)
        writeInteger(random, out);
    else
        writeDecimal(random, out);
}

// Readings such as -3.07 or 41.50, around zero.
inline void writeSignedReading(Random& random, std::string& out)
{
    appendSign(random, out);
    appendHundredths(below(random, 10000), out);
}

// Both signs of mantissa and exponent, exponents across the double range
// and, now and then, beyond it.
inline void writeScientific(Random& random, std::string& out)
{
    appendSign(random, out);
    appendLeadingDigits(random, 1, out);
    out += '.';
    appendDigits(random, 1 + below(random, 16), out);
    out += below(random, 2) == 0 ? "e" : "e-";
    out += std::to_string(below(random, 100) == 0 ? 400 : below(random, 301));
}

// 35 to 40 significant digits, more than binary128 holds.
inline void writeLongDecimal(Random& random, std::string& out)
{
    const std::size_t digits = 35 + below(random, 6);
    const std::size_t whole = 1 + below(random, 4);
    appendLeadingDigits(random, whole, out);
    out += '.';
    appendDigits(random, digits - whole, out);
}

inline void writeLongInteger(Random& random, std::string& out)
{
    appendLeadingDigits(random, 70, out);
}

inline void writeOneDigit(Random& random, std::string& out)
{
    appendDigits(random, 1, out);
}

inline void writePrice(Random& random, std::string& out)
{
    appendHundredths(below(random, 100000), out);
}

inline constexpr std::array shapes{
    Shape{"integers", writeInteger, 1},
    Shape{"large_integers", writeLargeInteger, 1},
    Shape{"zeros", writeZero, 1},
    Shape{"decimals", writeDecimal, 1},
    Shape{"half_zeros", writeHalfZeros, 1},
    Shape{"mix", writeMix, 1},
    Shape{"signed_readings", writeSignedReading, 1},
    Shape{"scientific", writeScientific, 1},
    Shape{"long_decimals", writeLongDecimal, 1},
    Shape{"long_integers", writeLongInteger, 2},
    Shape{"one_digit", writeOneDigit, 1},
    Shape{"prices", writePrice, 1},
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
};

struct Placement {
    std::size_t token;  // the token that `text` stands as
    std::string_view text;
};

inline char separator(Random& random)
{
    static constexpr std::string_view separators = "\n\n\n\n \t";
    return separators[below(random, separators.size())];
}

// About `tokens` tokens of `shape` from `seed`, each placement's text as the
// token it names (on a two-token shape, at the next value's start when it
// names the second token of a value). Placements beyond the end come last.
inline std::string shapedFile(const Shape& shape, std::uint64_t seed, std::size_t tokens,
                              std::span<const Placement> placements)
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
            shape.write(random, text);
            written += shape.tokensPerValue;
        }
        text += separator(random);
    }
    return text;
}

inline const Shape* shapeNamed(std::string_view name)
{
    auto found = std::find_if(shapes.begin(), shapes.end(), [&](const Shape& s) { return s.name == name; });
    return found == shapes.end() ? nullptr : &*found;
}

}  // namespace data_shapes
