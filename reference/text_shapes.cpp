#include "text_shapes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "number/internal/text_conversion.h"
#include "number/internal/text_ladder.h"
#include "number/shortcuts/enabled.h"
#include "number_values.h"
#include "random_draws.h"

using namespace number_internal;

namespace {

using random_draws::bitsOfWidth;
using random_draws::coin;
using random_draws::digits;
using random_draws::pick;
using random_draws::Random;
using random_draws::uniform;

std::string decimalDigits(UInt128 value)
{
    std::string text;
    do {
        text += static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    return {text.rbegin(), text.rend()};
}

// Puts a point into a digit string so that `fraction` digits stand behind it.
std::string withPoint(std::string text, std::size_t fraction)
{
    if (text.size() <= fraction)
        text.insert(0, fraction + 1 - text.size(), '0');
    return text.substr(0, text.size() - fraction) + "." + text.substr(text.size() - fraction);
}

// A point before, among or after the digits, at random.
std::string withPointAnywhere(Random& random, const std::string& digits)
{
    return withPoint(digits, static_cast<std::size_t>(uniform(random, 0, static_cast<int>(digits.size()))));
}

std::string sign(Random& random)
{
    return pick(random, std::array{"-", "+", "-", ""});
}

std::string integerText(Random& random)
{
    return std::string(coin(random) ? uniform(random, 0, 3) : 0, '0') + digits(random, uniform(random, 1, 22));
}

std::string signedIntegerText(Random& random)
{
    return sign(random) + integerText(random);
}

std::string shortDecimalText(Random& random)
{
    return digits(random, uniform(random, 1, 7)) + "." + digits(random, uniform(random, 1, 6));
}

std::string longDecimalText(Random& random)
{
    std::string significant = std::to_string(uniform(random, 1, 9)) + digits(random, uniform(random, 19, 36));
    std::string text = withPointAnywhere(random, significant);
    if (coin(random))
        text = std::string(static_cast<std::size_t>(uniform(random, 1, 4)), '0') + text;
    if (coin(random))
        text += std::string(static_cast<std::size_t>(uniform(random, 1, 12)), '0');
    return sign(random) + text;
}

// q / 2^j written out exactly: q * 5^j digits with j behind the point.
std::string binaryFractionText(Random& random)
{
    int j = uniform(random, 1, 27);
    UInt128 scaled = bitsOfWidth(random, uniform(random, 1, 60));
    for (int i = 0; i < j; ++i)
        scaled *= 5;
    return withPoint(decimalDigits(scaled), static_cast<std::size_t>(j));
}

std::string scaledIntegerText(Random& random)
{
    auto value = static_cast<std::uint64_t>(bitsOfWidth(random, uniform(random, 1, 64))) % 10000000000000000000u;
    return withPoint(std::to_string(value), static_cast<std::size_t>(uniform(random, 1, 30)));
}

// A double printed in fixed point with a random number of digits, so texts
// that lie on or right next to a double are common.
std::string printedDoubleText(Random& random)
{
    double value =
        std::uniform_real_distribution<double>(0, 1)(random) * pick(random, std::array{1.0, 1e3, 1e9, 1e16, 1e19});
    if (coin(random))
        value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) & ~std::uint64_t{0xffff});
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", uniform(random, 0, 30), value);
    return buffer;
}

// Significands of every bit width up to 120 (36 digits) and exponents around
// the range of the shortcut; 34-digit significands times small powers of ten
// often lie exactly halfway between two binary128 values.
std::string exponentText(Random& random)
{
    std::string significant = decimalDigits(bitsOfWidth(random, uniform(random, 1, 120)));
    std::string mantissa = coin(random) ? significant : withPointAnywhere(random, significant);
    std::string exponent = std::to_string(uniform(random, -70, 70));
    if (exponent[0] != '-' && coin(random))
        exponent = "+" + exponent;
    if (coin(random))
        exponent.insert(exponent[0] == '-' || exponent[0] == '+' ? 1 : 0,
                        std::string(static_cast<std::size_t>(uniform(random, 1, 3)), '0'));
    return sign(random) + mantissa + pick(random, std::array{"e", "E"}) + exponent;
}

// Scientific notation as programs print it and measurements are written: up
// to 20 digits with a point anywhere or none, e or E, an exponent of one to
// five digits with or without its sign, across the double range and beyond.
std::string scientificText(Random& random)
{
    std::string mantissa = withPointAnywhere(random, digits(random, uniform(random, 1, 20)));
    if (coin(random) && mantissa.back() == '.')
        mantissa.pop_back();
    int magnitude = pick(random, std::array{uniform(random, 0, 9), uniform(random, 0, 99), uniform(random, 0, 999),
                                            uniform(random, 4900, 5000), uniform(random, 0, 99999)});
    std::string exponent = std::to_string(magnitude);
    if (coin(random))
        exponent.insert(0, static_cast<std::size_t>(uniform(random, 0, 2)), '0');
    return sign(random) + mantissa + pick(random, std::array{"e", "E"}) + pick(random, std::array{"", "+", "-", "-"}) +
           exponent;
}

std::string zeroText(Random& random)
{
    static constexpr std::array<const char*, 8> forms{"0",   "0.",       ".0",       "000.000",
                                                      "0e0", "0.0e-400", "0E+99999", "00e5000"};
    return sign(random) + pick(random, forms);
}

std::string decoratedText(Random& random)
{
    static constexpr std::array<const char*, 14> prefixes{"-",  "+", " ", "\t", "0x", "-0x", "--",
                                                          "+-", "",  "",  "",   "",   "",    ""};
    static constexpr std::array<const char*, 20> suffixes{
        "e5", "E-3", "e+400", "e-5000", "e5000",        " ", "abc", ".", "..5", "x", "p3",
        "e",  "e+",  "e-",    "E 5",    "e99999999999", "",  "",    "",  ""};
    static constexpr std::array<const char*, 14> words{"inf", "-inf", "infinity", "nan", "NaN", "nan(123)", "",
                                                       ".",   "abc",  "0x",       "-",   "e5",  "+.",       "-.e1"};
    if (uniform(random, 0, 4) == 0)
        return pick(random, words);
    std::string core = coin(random) ? shortDecimalText(random) : integerText(random);
    return pick(random, prefixes) + core + pick(random, suffixes);
}

// Exponents mostly where data holds them, 1e100 to 1e330 and their
// reciprocals, the others anywhere up to and beyond the ends of the binary128
// range, where the significand's digits decide whether the value lies inside.
std::string wideExponentText(Random& random)
{
    std::string significant = decimalDigits(bitsOfWidth(random, uniform(random, 1, 127)));
    std::string mantissa = coin(random) ? significant : withPointAnywhere(random, significant);
    int exponent = coin(random) ? uniform(random, 100, 330) * (coin(random) ? 1 : -1) : uniform(random, -5010, 4940);
    return sign(random) + mantissa + pick(random, std::array{"e", "E"}) + std::to_string(exponent);
}

// Random digits, runs of zeros in the middle or at the end, a point anywhere.
std::string longDigitsText(Random& random)
{
    std::string significant = std::to_string(uniform(random, 1, 9));
    int length = uniform(random, 39, 90);
    while (static_cast<int>(significant.size()) < length) {
        int run = uniform(random, 1, 30);
        significant +=
            uniform(random, 0, 2) == 0 ? std::string(static_cast<std::size_t>(run), '0') : digits(random, run);
    }
    std::string text = withPointAnywhere(random, significant);
    if (coin(random))
        text += 'e' + std::to_string(uniform(random, -400, 400));
    return sign(random) + text;
}

// The decimal digits of a digit string times a factor below 2^31.
std::string timesSmall(const std::string& number, long factor)
{
    std::string product;
    long carry = 0;
    for (auto digit = number.rbegin(); digit != number.rend(); ++digit) {
        long value = (*digit - '0') * factor + carry;
        product += static_cast<char>('0' + value % 10);
        carry = value / 10;
    }
    for (; carry != 0; carry /= 10)
        product += static_cast<char>('0' + carry % 10);
    return {product.rbegin(), product.rend()};
}

// The digits of a digit string times 2^count or 5^count, 13 factors at a time.
std::string timesPower(std::string number, int base, int count)
{
    for (; count > 0; count -= 13) {
        long factor = 1;
        for (int i = 0; i < std::min(count, 13); ++i)
            factor *= base;
        number = timesSmall(number, factor);
    }
    return number;
}

// Half way points and values of binary128 with 113 to 114 bits: their exact
// digits, then as NearHalfway says.
std::string halfwayShapeText(Random& random)
{
    int bits = coin(random) ? QuadFormat::significandBits + 1 : QuadFormat::significandBits;
    UInt128 odd = bitsOfWidth(random, bits) | 1 | static_cast<UInt128>(1) << (bits - 1);
    auto variant = static_cast<NearHalfway>(uniform(random, 0, 3));
    int amount = variant == NearHalfway::cut ? uniform(random, 30, 120) : uniform(random, 0, 20);
    return sign(random) + nearHalfwayText(odd, uniform(random, -180, 330), variant, amount);
}

// A double of random bits, finite, printed to 16 or more digits, some of them
// all its digits and trailing zeros.
std::string writtenDoubleText(Random& random)
{
    double value;
    do
        value = std::bit_cast<double>(random());
    while (!std::isfinite(value));
    char buffer[1200];
    std::snprintf(buffer, sizeof buffer, "%.*e", pick(random, std::array{15, 16, 20, 33, 34, 36, 40, 60, 800}), value);
    return buffer;
}

constexpr TextShape shapes[] = {
    {"integer", integerText},                 // up to 22 digits, sometimes with leading zeros
    {"signed integer", signedIntegerText},    // the same behind a - or +
    {"short decimal", shortDecimalText},      // up to 7 and 6 digits around the point
    {"long decimal", longDecimalText},        // 20 to 37 significant digits, leading and trailing zeros
    {"binary fraction", binaryFractionText},  // q / 2^j written out exactly: exact in double
    {"scaled integer", scaledIntegerText},    // up to 19 digits of every bit width, 1 to 30 behind the point
    {"printed double", printedDoubleText},    // on or right next to a double
    {"exponent", exponentText},               // up to 36 digits of every bit width with e or E, exponents -70 to 70
    {"scientific", scientificText},           // up to 20 digits with e or E, exponents of 1 to 5 digits
    {"zero", zeroText},                       // signed zeros, with points and exponents
    {"decorated", decoratedText},             // blanks, hexadecimal, words, junk, huge exponents
    {"wide exponent", wideExponentText},      // up to 38 digits, exponents across and beyond the binary128 range
    {"long digits", longDigitsText},          // 39 to 90 significant digits, runs of zeros, an optional exponent
    {"near halfway", halfwayShapeText},       // on, just above and just below the half way points of binary128
    {"written double", writtenDoubleText},    // doubles of every exponent written out to 16 up to all their digits
};

std::string describe(const Number& number, int bits)
{
    std::ostringstream out;
    out << "{dbl " << std::hexfloat << number.dbl << ", flt128 " << quadText(number.flt128) << ", prec "
        << static_cast<int>(number.prec) << ", register 0x" << std::hex << bits << "}";
    return out.str();
}

std::string difference(const std::string& text, const char* what, const Number& number, int bits, const Number& general,
                       int generalBits)
{
    return "text \"" + text + "\": " + what + " " + describe(number, bits) + ", general " +
           describe(general, generalBits);
}

// Where one form of the text goes another way than the view of it.
std::string routeMismatch(const std::string& text, const char* where, bool taken, bool viewTaken)
{
    return "text \"" + text + "\": the shortcut " + where + " " + (taken ? "takes" : "declines") +
           " it, on a view it " + (viewTaken ? "takes" : "declines") + " it";
}

}  // namespace

std::span<const TextShape> allTextShapes()
{
    return shapes;
}

std::string randomNumberText(Random& random)
{
    return pick(random, shapes).make(random);
}

std::string nearHalfwayText(UInt128 odd, int j, NearHalfway variant, int amount)
{
    std::string exact = timesPower(decimalDigits(odd), j > 0 ? 2 : 5, std::abs(j));
    long exponent = j > 0 ? 0 : j;  // the value is exact * 10^exponent
    switch (variant) {
        case NearHalfway::exact:
            break;
        case NearHalfway::cut: {
            auto keep = std::clamp(static_cast<std::size_t>(std::max(amount, 0)), std::size_t{30}, exact.size());
            exponent += static_cast<long>(exact.size() - keep);
            exact.resize(keep);
            break;
        }
        case NearHalfway::above:
            exact += std::string(static_cast<std::size_t>(std::max(amount, 0)), '0') + "1";
            exponent -= std::max(amount, 0) + 1;
            break;
        case NearHalfway::below: {
            exact.back() = static_cast<char>(exact.back() - 1);  // odd * 5^-j and odd * 2^j never end in 0
            int nines = std::max(amount, 1);
            exact += std::string(static_cast<std::size_t>(nines), '9');
            exponent -= nines;
        }
    }
    std::string mantissa = exact.substr(0, 1) + "." + exact.substr(1);
    return mantissa + "e" + std::to_string(exponent + static_cast<long>(exact.size()) - 1);
}

std::string conversionMismatch(const std::string& text)
{
    num_except = 0;
    Number general = convertText(text.c_str());
    int generalBits = num_except;

    num_except = 0;
    Number constructed(text);
    if (!sameBits(general, constructed) || num_except != generalBits)
        return difference(text, "constructor", constructed, num_except, general, generalBits);

    // A view into a file is followed by other characters, not by a NUL.
    std::string followed = text + "19";
    Number shortcut;
    num_except = 0;
    bool viewTaken = convertTextShortcut(std::string_view(followed.data(), text.size()), shortcut);
    if (viewTaken && (!sameBits(general, shortcut) || num_except != generalBits))
        return difference(text, "shortcut on a view", shortcut, num_except, general, generalBits);

    // The constructor's NUL-terminated form of the text goes the same way;
    // a NUL inside the text would end it early. With some rungs declined,
    // those that only a view reaches may take what no other does.
    if (everyRungTaken && text.find('\0') == std::string::npos) {
        num_except = 0;
        bool terminatedTaken = convertTextShortcut(text.c_str(), shortcut);
        if (terminatedTaken != viewTaken)
            return routeMismatch(text, "on a NUL-terminated text", terminatedTaken, viewTaken);
    }

    // Inside a file the bytes before a token may be read too; digits there
    // would change the value if they were taken as part of it. A token at the
    // start of a file has none before it; the shortcut's loads reach up to 32
    // bytes back from a token's end.
    for (std::size_t before : {std::size_t{0}, std::size_t{16}, std::size_t{32}}) {
        std::string inFile = std::string("12345678901234567890123456789012").substr(0, before) + followed;
        num_except = 0;
        bool inFileTaken = convertTextShortcut(std::string_view(inFile.data() + before, text.size()), inFile, shortcut);
        if (everyRungTaken && inFileTaken != viewTaken)
            return routeMismatch(text, "inside a file", inFileTaken, viewTaken);
        if (inFileTaken && (!sameBits(general, shortcut) || num_except != generalBits))
            return difference(text, "shortcut inside a file", shortcut, num_except, general, generalBits);
    }
    return "";
}

bool shortcutTakes(const std::string& text)
{
    Number ignored;
    return convertTextShortcut(text, ignored);
}
