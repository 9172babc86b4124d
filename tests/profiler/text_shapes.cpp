/*
 * Draws random number texts and checks that two ways of turning a text into a Number agree.
 * randomNumberText picks one builder from a table, and each builder takes its draws from the
 * caller's generator, which it advances. conversionMismatch converts a text both ways and compares
 * the values, the mode and the bits left in num_except. That register is shared by both
 * conversions, so it is cleared before each one.
 */
#include "text_shapes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <functional>
#include <sstream>

#include "number/text_conversion.h"

namespace {

using Random = std::mt19937_64;

// Both ends are included, so a draw of an index passes size - 1 as the upper end.
int uniform(Random& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

std::string digits(Random& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('0' + uniform(random, 0, 9));
    return text;
}

std::string integerText(Random& random) {
    // Half of the texts may get up to three extra zeros in front. From 20 digits on, the value can
    // pass the range of an unsigned 64-bit integer.
    return std::string(uniform(random, 0, 1) ? uniform(random, 0, 3) : 0, '0') + digits(random, uniform(random, 1, 22));
}

std::string decimalText(Random& random) {
    std::string text = digits(random, uniform(random, 0, 20)) + "." + digits(random, uniform(random, 0, 52));
    // Either part may be empty, giving "5." or ".5"; only a lone point, which holds no digit, is
    // replaced.
    return text == "." ? "0.5" : text;
}

std::string shortDecimalText(Random& random) {
    return digits(random, uniform(random, 1, 7)) + "." + digits(random, uniform(random, 1, 6));
}

// q / 2^j written out exactly: q * 5^j digits with j behind the point.
std::string binaryFractionText(Random& random) {
    int j = uniform(random, 1, 27);
    // q is at most 2^60 and 5^27 is below 2^63, so the product stays below 2^123 and cannot
    // overflow 128 bits.
    unsigned __int128 scaled = std::uniform_int_distribution<std::uint64_t>(0, (std::uint64_t{1} << uniform(random, 1, 60)))(random);
    for (int i = 0; i < j; ++i)
        scaled *= 5;
    std::string all;
    do {
        all += static_cast<char>('0' + static_cast<int>(scaled % 10));
        scaled /= 10;
    } while (scaled != 0);
    std::size_t fraction = static_cast<std::size_t>(j);
    // The digits are stored last one first, so zeros appended here become leading zeros and leave
    // at least one digit before the point. With q = 3 and j = 2, 75 is stored as "57", padded to
    // "570", reversed to "075" and cut into "0.75".
    all.resize(std::max(all.size(), fraction + 1), '0');
    std::string text(all.rbegin(), all.rend());
    return text.substr(0, text.size() - fraction) + "." + text.substr(text.size() - fraction);
}

// Up to 19 digits of every bit width, with 1 to 30 of them behind the point:
// every pairing of the sizes of numerator and power of ten in the shortcut.
std::string scaledIntegerText(Random& random) {
    std::uint64_t limit = std::uint64_t{1} << uniform(random, 0, 63);
    // Takes values from the upper half below the limit, so the bit width is drawn evenly rather
    // than the value: limit 8 gives 4 to 7. For limit 1 the upper end is raised to 1, giving 0 or
    // 1.
    std::uint64_t value = std::uniform_int_distribution<std::uint64_t>(limit / 2, limit - 1 + (limit == 1))(random);
    std::string text = std::to_string(value % 10000000000000000000u);
    std::size_t fraction = static_cast<std::size_t>(uniform(random, 1, 30));
    // Pads so that one digit stays before the point: 7 with three decimals becomes "0007", then
    // "0.007".
    if (text.size() <= fraction)
        text.insert(0, fraction + 1 - text.size(), '0');
    return text.substr(0, text.size() - fraction) + "." + text.substr(text.size() - fraction);
}

// A double printed in fixed point with a random number of digits, so texts
// that lie on or right next to a double are common.
std::string printedDoubleText(Random& random) {
    double value = std::uniform_real_distribution<double>(0, 1)(random) * std::array{1.0, 1e3, 1e9, 1e16, 1e19}[uniform(random, 0, 4)];
    // Clearing the low 16 bits leaves at most 37 significant bits, so the exact decimal expansion
    // is shorter and more often fits the digits printed.
    if (uniform(random, 0, 1))
        value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) & ~std::uint64_t{0xffff});
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", uniform(random, 0, 30), value);
    return buffer;
}

std::string decoratedText(Random& random) {
    // The repeated empty entries set the odds: 8 of 14 prefixes and 5 of 16 suffixes add nothing.
    // Each array size must match its list, because a larger one would be filled up with null
    // pointers.
    static constexpr std::array<char const*, 14> prefixes{"-", "+", " ", "\t", "0x", "-0x", "", "", "", "", "", "", "", ""};
    static constexpr std::array<char const*, 16> suffixes{"e5", "E-3", "e+400", "e-5000", "e5000", " ", "abc", ".", "..5",
                                                          "x", "p3", "", "", "", "", ""};
    static constexpr std::array<char const*, 12> words{"inf", "-inf", "infinity", "nan", "NaN", "nan(123)", "",
                                                       ".", "abc", "0x", "-", "e5"};
    if (uniform(random, 0, 4) == 0)
        return words[uniform(random, 0, words.size() - 1)];
    std::string core = uniform(random, 0, 1) ? shortDecimalText(random) : integerText(random);
    return prefixes[uniform(random, 0, prefixes.size() - 1)] + core + suffixes[uniform(random, 0, suffixes.size() - 1)];
}

std::string describe(Number const& number, int bits) {
    char quad[64];
    // 36 significant digits tell any two finite binary128 values apart, and hexfloat shows the
    // double exactly.
    quadmath_snprintf(quad, sizeof quad, "%.36Qg", number.flt128);
    std::ostringstream out;
    out << "{dbl " << std::hexfloat << number.dbl << ", flt128 " << quad << ", prec "
        << static_cast<int>(number.prec) << ", register 0x" << std::hex << bits << "}";
    return out.str();
}

// Compares representations because == would take 0.0 and -0.0 as equal and a NaN as different from
// itself.
bool sameBits(Number const& a, Number const& b) {
    return std::bit_cast<std::uint64_t>(a.dbl) == std::bit_cast<std::uint64_t>(b.dbl) &&
           std::bit_cast<unsigned __int128>(a.flt128) == std::bit_cast<unsigned __int128>(b.flt128) &&
           a.prec == b.prec;
}

}  // namespace

std::string randomNumberText(Random& random) {
    // shortDecimalText is listed twice, so it is drawn for a quarter of the texts.
    static const std::array<std::function<std::string(Random&)>, 8> shapes{
        integerText,        decimalText,       shortDecimalText, shortDecimalText,
        binaryFractionText, scaledIntegerText, printedDoubleText, decoratedText};
    return shapes[uniform(random, 0, shapes.size() - 1)](random);
}

std::string conversionMismatch(std::string const& text) {
    num_except = 0;
    Number general = convertText(text.c_str());
    int generalBits = num_except;
    num_except = 0;
    Number constructed(text);
    int constructedBits = num_except;
    if (sameBits(general, constructed) && generalBits == constructedBits)
        return "";
    return "text \"" + text + "\": constructor " + describe(constructed, constructedBits) + ", general " +
           describe(general, generalBits);
}
