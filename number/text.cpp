// The text constructors, and the ladder that they and the conversion of a
// token inside a file go down: each rung of shortcuts/ takes the texts of its
// shape and stores their Number, or declines and leaves it alone; what no
// rung takes, the general conversion (text_conversion.cpp) takes.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "number/internal/text_conversion.h"
#include "number/internal/text_ladder.h"
#include "number/number.h"
#include "number/shortcuts/decimal_of_any_exponent.h"
#include "number/shortcuts/decimal_of_sixteen_characters.h"
#include "number/shortcuts/decimal_text_scan.h"
#include "number/shortcuts/decimal_within_exact_limits.h"
#include "number/shortcuts/enabled.h"
#include "number/shortcuts/integer_of_eight_digits.h"
#include "number/shortcuts/scientific_of_nineteen_digits.h"
#include "number/text_in_buffer.h"

namespace number_internal {

namespace {

// The rungs below the scan, which reads the text into a decimal for them: a
// function of its own and out of line, so that the short tokens of the rungs
// above it take a path that saves and restores no registers.
template <typename End>
[[gnu::noinline]] bool convertScannedDecimal(const char* text, End end, Number& out)
{
    std::optional<Decimal> decimal = scan(text, end);
    if (!decimal)
        return false;
    if (rung::decimalWithinExactLimits && convertDecimalWithinExactLimits(*decimal, out))
        return true;
    if (rung::decimalOfAnyExponent && convertDecimalOfAnyExponent(*decimal, out))
        return true;
    return false;
}

// The ladder, for a text that ends at a position inside memory that may be
// read in full, or at its NUL: the rungs that read a token in one load from
// the memory before its end take only the former.
template <typename End>
[[gnu::always_inline]] inline bool convertByLadder(const char* text, End end, std::string_view readable, Number& out)
{
    if constexpr (std::is_same_v<End, EndPosition>) {
        std::string_view token(text, static_cast<std::size_t>(end.end - text));
        if (rung::integerOfEightDigits && convertIntegerOfEightDigits(token, readable, out))
            return true;
        if (rung::decimalOfSixteenCharacters && convertDecimalOfSixteenCharacters(token, readable, out))
            return true;
        if (rung::scientificOfNineteenDigits && convertScientificOfNineteenDigits(token, readable, out))
            return true;
    }
    return convertScannedDecimal(text, end, out);
}

}  // namespace

bool convertTextShortcut(std::string_view text, Number& out)
{
    return convertTextShortcut(text, text, out);
}

bool convertTextShortcut(std::string_view text, std::string_view readable, Number& out)
{
    return convertByLadder(text.data(), EndPosition{text.data() + text.size()}, readable, out);
}

bool convertTextShortcut(const char* text, Number& out)
{
    return convertByLadder(text, EndNul{}, {}, out);
}

}  // namespace number_internal

using namespace number_internal;

namespace {

Number fromText(const char* text)
{
    Number number;
    if (convertByLadder(text, EndNul{}, {}, number))
        return number;
    return convertText(text);
}

}  // namespace

Number::Number(const char* text) : Number(fromText(text)) {}

// A NUL inside the string ends the text there, unreported.
Number::Number(const std::string& text) : Number(text.c_str()) {}

// Here rather than in a file of its own, so that the ladder is inlined into
// it: the call through one more function cost eleven instructions a text, 6 %
// of the profiler's instructions over a million integers (callgrind).
void convertTextInBuffer(std::string_view text, std::string_view buffer, Number& out)
{
    if (!convertByLadder(text.data(), EndPosition{text.data() + text.size()}, buffer, out))
        out = convertText(text);
}
