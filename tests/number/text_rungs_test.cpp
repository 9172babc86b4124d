// Each rung of the text ladder alone, called as the ladder calls it and
// whatever the build's switch list says: where it takes a text it must store
// the general conversion's Number, bit for bit; where it declines it must
// leave `out` alone. Each rung's table holds the edges of its conditions: a
// case at each limit and one just past it.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "number/internal/text_conversion.h"
#include "number/shortcuts/decimal_of_any_exponent.h"
#include "number/shortcuts/decimal_of_sixteen_characters.h"
#include "number/shortcuts/decimal_text_scan.h"
#include "number/shortcuts/decimal_within_exact_limits.h"
#include "number/shortcuts/integer_of_eight_digits.h"
#include "number/shortcuts/scientific_of_nineteen_digits.h"
#include "reference/number_values.h"
#include "reference/text_shapes.h"
#include "tests/support/case_names.h"

using namespace number_internal;

namespace {

using test_support::PrintTo;

// A rung of the ladder on a token with the memory around it that may be read.
using TokenRung = bool (*)(std::string_view text, std::string_view readable, Number& out);

// The rungs below the scan, given what the scan reads of the text.
template <bool (*rung)(const Decimal&, Number&)>
bool afterScan(std::string_view text, std::string_view, Number& out)
{
    std::optional<Decimal> decimal = scan(text.data(), EndPosition{text.data() + text.size()});
    return decimal && rung(*decimal, out);
}

struct RungCase {
    std::string name;
    std::string text;
    bool taken;
    long readableAhead = 16;  // bytes of the buffer ahead of the token, digits all
};

struct Outcome {
    bool taken;
    Number number;
};

// The token inside a buffer: `readableAhead` digits before it and digits
// after it, which must not count; the buffer's own memory reaches further,
// so that a rung that reads past what it is told may read shows as one that
// takes what it should not, not as a fault.
Outcome runRung(TokenRung rung, const std::string& text, long readableAhead)
{
    std::string buffer = std::string(32, '7') + text + "19";
    std::string_view token(buffer.data() + 32, text.size());
    std::string_view readable(token.data() - readableAhead, static_cast<std::size_t>(readableAhead) + text.size() + 2);
    Number untouched(std::nan(""));
    Number out = untouched;
    bool taken = rung(token, readable, out);
    if (!taken) {
        EXPECT_TRUE(sameBits(out, untouched)) << "a declining rung wrote its result for " << text;
    }
    return {taken, out};
}

void expectAgreesWithTheGeneralConversion(const std::string& text, const Number& number)
{
    num_except = 0;
    Number general = convertText(text);
    EXPECT_EQ(num_except, 0) << text;
    EXPECT_TRUE(sameBits(number, general))
        << text << ": " << quadText(number.flt128) << " against " << quadText(general.flt128);
}

void checkCase(TokenRung rung, const RungCase& c)
{
    Outcome outcome = runRung(rung, c.text, c.readableAhead);
    EXPECT_EQ(outcome.taken, c.taken) << c.text;
    if (outcome.taken)
        expectAgreesWithTheGeneralConversion(c.text, outcome.number);
}

// A double written out with all its digits, then zeros.
std::string inFull(double value)
{
    char text[1200];
    std::snprintf(text, sizeof text, "%.800e", value);
    return text;
}

class IntegerOfEightDigits : public testing::TestWithParam<RungCase> {};
TEST_P(IntegerOfEightDigits, TakesItsShapeAsTheGeneralConversion)
{
    checkCase(convertIntegerOfEightDigits, GetParam());
}
INSTANTIATE_TEST_SUITE_P(
    Edges, IntegerOfEightDigits,
    testing::Values(RungCase{"eight_digits", "12345678", true}, RungCase{"nine_digits", "123456789", false},
                    RungCase{"one_digit", "7", true}, RungCase{"empty", "", false}, RungCase{"zeros", "00000000", true},
                    RungCase{"nines", "99999999", true}, RungCase{"byte_below_0", "1234/678", false},
                    RungCase{"byte_above_9", "1234:678", false}, RungCase{"signed", "-1234567", false},
                    RungCase{"point", "1234.678", false}, RungCase{"eight_bytes_readable", "1234567", true, 1},
                    RungCase{"seven_bytes_readable", "1234567", false, 0}),
    test_support::CaseName());

class DecimalOfSixteenCharacters : public testing::TestWithParam<RungCase> {};
TEST_P(DecimalOfSixteenCharacters, TakesItsShapeAsTheGeneralConversion)
{
    checkCase(convertDecimalOfSixteenCharacters, GetParam());
}
INSTANTIATE_TEST_SUITE_P(
    Edges, DecimalOfSixteenCharacters,
    testing::Values(RungCase{"sixteen_characters", "1234567890123.45", true},
                    RungCase{"seventeen_characters", "1234567890123.456", false},
                    RungCase{"sixteen_after_a_sign", "-1234567890123456", true}, RungCase{"plus_sign", "+12.5", true},
                    RungCase{"one_digit", "7", true}, RungCase{"one_digit_after_a_sign", "-7", true},
                    RungCase{"sign_alone", "-", false}, RungCase{"point_alone", ".", false},
                    RungCase{"point_first", ".5", true}, RungCase{"point_last", "5.", true},
                    RungCase{"two_points", "1.2.3", false}, RungCase{"exponent", "1e5", false},
                    RungCase{"two_signs", "--1", false}, RungCase{"byte_below_0", "12/4", false},
                    RungCase{"byte_above_9", "12:4", false}, RungCase{"fifteen_digits", "999999999999999", true},
                    RungCase{"sixteen_digits_beyond_2_to_53", "9007199254740993", true},
                    RungCase{"eight_digits", "12345678", true}, RungCase{"nine_digits", "123456789", true},
                    RungCase{"zero_with_a_point", "0.000", true}, RungCase{"negative_zero", "-0", true},
                    RungCase{"sixteen_bytes_readable", "123456789012345", true, 1},
                    RungCase{"fifteen_bytes_readable", "123456789012345", false, 0}),
    test_support::CaseName());

class DecimalWithinExactLimits : public testing::TestWithParam<RungCase> {};
TEST_P(DecimalWithinExactLimits, TakesItsShapeAsTheGeneralConversion)
{
    checkCase(afterScan<convertDecimalWithinExactLimits>, GetParam());
}
INSTANTIATE_TEST_SUITE_P(
    Edges, DecimalWithinExactLimits,
    testing::Values(RungCase{"least_exponent", "3e-54", true}, RungCase{"below_the_least_exponent", "3e-55", false},
                    RungCase{"greatest_exponent", "3e55", true}, RungCase{"above_the_greatest_exponent", "3e56", false},
                    RungCase{"exponent_zero", "12345678901234567890", true},
                    RungCase{"thirty_four_digits", "9999999999999999999999999999999999", true},
                    RungCase{"thirty_five_digits", "10000000000000000000000000000000001", false},
                    RungCase{"more_digits", "1.0000000000000000000000000000000000000001", false},
                    RungCase{"zero_beyond_the_limits", "-0e-4000", true},
                    // The scan caps a written exponent; past the cap it leaves the text, which
                    // a fraction of as many digits would otherwise bring back within the limits.
                    RungCase{"exponent_below_the_cap", "0." + std::string(99999, '0') + "1e99999", true},
                    RungCase{"exponent_at_the_cap", "0." + std::string(100000, '0') + "1e100000", false},
                    RungCase{"exponent_beyond_the_cap", "0." + std::string(100000, '0') + "1e1000000", false},
                    RungCase{"fraction", "-123.456", true}),
    test_support::CaseName());

class DecimalOfAnyExponent : public testing::TestWithParam<RungCase> {};
TEST_P(DecimalOfAnyExponent, TakesItsShapeAsTheGeneralConversion)
{
    checkCase(afterScan<convertDecimalOfAnyExponent>, GetParam());
}
INSTANTIATE_TEST_SUITE_P(
    Edges, DecimalOfAnyExponent,
    testing::Values(RungCase{"zero", "0e300", false}, RungCase{"everyday", "6.02e23", true},
                    RungCase{"least_normal_double", inFull(DBL_MIN), true},
                    RungCase{"below_the_normal_doubles", inFull(DBL_MIN / 2), false},
                    RungCase{"below_the_normal_doubles_not_a_double", "1.0000000000000000000000001e-308", true},
                    RungCase{"greatest_double", inFull(DBL_MAX), true}, RungCase{"above_the_doubles", "1.8e308", true},
                    RungCase{"thirty_eight_digits_and_more", "1.2345678901234567890123456789012345678901e100", true},
                    RungCase{"halfway_undecided", "5192296858534827628530496329220096.5", false},
                    RungCase{"below_2_to_16383", "5.9486574767861588254287966331400356e4931", true},
                    RungCase{"beyond_binary128", "1.18973149535723176508575932662800702e4932", false},
                    RungCase{"above_2_to_minus_16381", "6.8e-4932", true},
                    RungCase{"hardly_above_2_to_minus_16381", "6.7e-4932", false}),
    test_support::CaseName());

class ScientificOfNineteenDigits : public testing::TestWithParam<RungCase> {};
TEST_P(ScientificOfNineteenDigits, TakesItsShapeAsTheGeneralConversion)
{
    checkCase(convertScientificOfNineteenDigits, GetParam());
}
// Its forms; 16 and 17 digits on either side of the point, 19 and 20 in all;
// four and five exponent digits; no edge at 10^40; the last exact power,
// 10^55; exact half way points, m * 5^q odd of 114 bits; texts whose exact
// value lies within 2^-63 units in the last place of half way, where the
// product's error could reach it; the ends of the range it takes (2^16000,
// the table of powers); and 32 bytes readable up to the end, 16 before the
// first digit.
INSTANTIATE_TEST_SUITE_P(
    Edges, ScientificOfNineteenDigits,
    testing::Values(
        RungCase{"1e5", "1e5", true, 32}, RungCase{"1E5", "1E5", true, 32}, RungCase{"minus1e5", "-1e5", true, 32},
        RungCase{"plus1e5", "+1e5", true, 32}, RungCase{"1pointe5", "1.e5", true, 32},
        RungCase{"point5e1", ".5e1", true, 32}, RungCase{"minuspoint5Eminus1", "-.5E-1", true, 32},
        RungCase{"6point02214076e23", "6.02214076e23", true, 32},
        RungCase{"minus4point183920eplus127", "-4.183920e+127", true, 32},
        RungCase{"5point039405eminus219", "5.039405e-219", true, 32}, RungCase{"1point5e3", "1.5e3", true, 32},
        RungCase{"0e5", "0e5", true, 32}, RungCase{"minus0point000eminus9999", "-0.000e-9999", true, 32},
        RungCase{"0000000000000000point0e1", "0000000000000000.0e1", true, 32},
        RungCase{"four_exponent_digits", "1e+0001", true, 32}, RungCase{"9point99eminus0099", "9.99e-0099", true, 32},
        RungCase{"sixteen_before_the_point_nineteen_in_all", "1234567890123456.789e3", true, 32},
        RungCase{"sixteen_after_the_point_nineteen_in_all", "123.4567890123456789e3", true, 32},
        RungCase{"1point2345678901234567eminus300", "1.2345678901234567e-300", true, 32},
        RungCase{"9999999999999999point999eminus3", "9999999999999999.999e-3", true, 32},
        RungCase{"1e40", "1e40", true, 32}, RungCase{"1e41", "1e41", true, 32},
        RungCase{"1eminus40", "1e-40", true, 32}, RungCase{"1eminus41", "1e-41", true, 32},
        RungCase{"3point4028236692093846e38", "3.4028236692093846e38", true, 32},
        RungCase{"last_exact_power", "1e55", true, 32}, RungCase{"first_inexact_power", "1e56", true, 32},
        RungCase{"9999999999point999999999e64", "9999999999.999999999e64", true, 32},
        RungCase{"9999999999point999999999e65", "9999999999.999999999e65", true, 32},
        RungCase{"1eminus1", "1e-1", true, 32}, RungCase{"1e0", "1e0", true, 32},
        RungCase{"half_way_19_digits_to_even_below", "435561429658.8012333e29", true, 32},
        RungCase{"half_way_19_digits_to_even_above", "435561429658.8012335e29", true, 32},
        RungCase{"half_way_16_digits_first", "1393796574908165e27", true, 32},
        RungCase{"half_way_16_digits_second", "1393796574908167e27", true, 32},
        RungCase{"half_way_14_digits_first", "11150372599267e30", true, 32},
        RungCase{"half_way_14_digits_second", "11150372599269e30", true, 32},
        RungCase{"1point7976931348623157e308", "1.7976931348623157e308", true, 32},
        RungCase{"1point8e308", "1.8e308", true, 32}, RungCase{"1eminus310", "1e-310", true, 32},
        RungCase{"4point9406564584124654eminus324", "4.9406564584124654e-324", true, 32},
        RungCase{"1e400", "1e400", true, 32}, RungCase{"1eminus400", "1e-400", true, 32},
        RungCase{"binary_exponent_below_16000", "1e4800", true, 32},
        RungCase{"binary_exponent_above_minus_16000", "1e-4800", true, 32}, RungCase{"12345", "12345", false, 32},
        RungCase{"1point5", "1.5", false, 32}, RungCase{"e5", "e5", false, 32}, RungCase{"pointe5", ".e5", false, 32},
        RungCase{"1e", "1e", false, 32}, RungCase{"1eplus", "1e+", false, 32}, RungCase{"1eminus", "1e-", false, 32},
        RungCase{"1e5e5", "1e5e5", false, 32}, RungCase{"1eplusminus5", "1e+-5", false, 32},
        RungCase{"1e5point", "1e5.", false, 32}, RungCase{"1point2point3e4", "1.2.3e4", false, 32},
        RungCase{"minusminus1e5", "--1e5", false, 32}, RungCase{"plusminus1e5", "+-1e5", false, 32},
        RungCase{"1_e5", "1 e5", false, 32}, RungCase{"1_5e3", "1,5e3", false, 32},
        RungCase{"0x1p5", "0x1p5", false, 32}, RungCase{"nul_after_the_exponent", std::string("1e5\0", 4), false, 32},
        RungCase{"inf", "inf", false, 32}, RungCase{"seventeen_before_the_point", "12345678901234567e3", false, 32},
        RungCase{"seventeen_after_the_point", "1.23456789012345678e3", false, 32},
        RungCase{"twenty_digits", "1234567890123456.7890e3", false, 32},
        RungCase{"five_exponent_digits", "1e01234", false, 32},
        RungCase{"zero_with_five_exponent_digits", "0e10000", false, 32},
        RungCase{"far_above_the_table_of_powers", "1e9999", false, 32},
        RungCase{"binary_exponent_beyond_16000", "1e4900", false, 32},
        RungCase{"binary_exponent_beyond_minus_16000", "1e-4830", false, 32},
        RungCase{"below_the_table_of_powers", "1e-4972", false, 32},
        RungCase{"above_the_table_of_powers", "1e4933", false, 32},
        RungCase{"undecided_rest_0x4000", "395357690.8285229133e110", false, 32},
        RungCase{"undecided_rest_0x4001", "251570396.5264914478e110", false, 32},
        RungCase{"undecided_rest_0x4001_tiny", "490460631.2432690891e-290", false, 32},
        RungCase{"undecided_rest_0x3ffe_tiny", "570011800.4928981773e-290", false, 32},
        RungCase{"fifteen_bytes_readable_before_it", "6.02e23", false, 15},
        RungCase{"sixteen_bytes_readable_before_it", "6.02e23", false, 16},
        RungCase{"thirty_two_bytes_readable_to_its_end", "6.02e23", true, 25},
        RungCase{"sixteen_before_a_long_one", "-6.022140760000000e+0023", true, 16}),
    test_support::CaseName());

struct RungAlone {
    const char* name;
    TokenRung rung;
};

constexpr RungAlone rungs[] = {
    {"integer_of_eight_digits", convertIntegerOfEightDigits},
    {"decimal_of_sixteen_characters", convertDecimalOfSixteenCharacters},
    {"scientific_of_nineteen_digits", convertScientificOfNineteenDigits},
    {"decimal_within_exact_limits", afterScan<convertDecimalWithinExactLimits>},
    {"decimal_of_any_exponent", afterScan<convertDecimalOfAnyExponent>},
};

// Every shape of text through each rung alone: whatever a rung takes, it
// takes as the general conversion does.
TEST(TextRungsAlone, AgreeWithTheGeneralConversionOnEveryShape)
{
    for (const RungAlone& r : rungs) {
        std::mt19937_64 random(11);
        for (const TextShape& shape : allTextShapes()) {
            for (int i = 0; i < 3000; ++i) {
                std::string text = shape.make(random);
                if (text.find('\0') != std::string::npos)
                    continue;
                Outcome outcome = runRung(r.rung, text, 16);
                if (outcome.taken)
                    expectAgreesWithTheGeneralConversion(text, outcome.number);
                ASSERT_FALSE(testing::Test::HasFailure()) << r.name << ", shape " << shape.name;
            }
        }
    }
}

// Scientific notation of every length and exponent with the 32 bytes before
// it that the scientific rung reads: it takes most of these texts, each as
// the general conversion does.
TEST(ScientificOfNineteenDigitsRandom, TakesMostScientificTextsAsTheGeneralConversion)
{
    std::mt19937_64 random(19);
    const TextShape* scientific = nullptr;
    for (const TextShape& shape : allTextShapes())
        scientific = std::string_view(shape.name) == "scientific" ? &shape : scientific;
    ASSERT_NE(scientific, nullptr);
    int taken = 0;
    constexpr int count = 200000;
    for (int i = 0; i < count; ++i) {
        std::string text = scientific->make(random);
        Outcome outcome = runRung(convertScientificOfNineteenDigits, text, 32);
        if (!outcome.taken)
            continue;
        ++taken;
        expectAgreesWithTheGeneralConversion(text, outcome.number);
        ASSERT_FALSE(testing::Test::HasFailure());
    }
    EXPECT_GT(taken, count / 2);
}

}  // namespace
