/*
 * Checks the text that toString() gives for doubles and binary128 values: digits, rounding near
 * integers, signs, infinities and NaNs. Two tables run through one test that also demands an
 * untouched num_except. Fixture tests then compare very long integer parts with independently
 * computed digits and make sure that printing does not alter the number.
 */
#include "number_support.h"

namespace {

using special_values::inf;
using special_values::nan;

struct FormatCase {
    Number value;
    const char* text;
};

// A failing case is named by the text it expects.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.text;
}

class Formatting : public NumberTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(Formatting, PrintsExactDigits)
{
    const Number& n = GetParam().value;
    num_except = 0x44;
    EXPECT_EQ(n.toString(), GetParam().text);
    EXPECT_EQ(num_except, 0x44);
}

INSTANTIATE_TEST_SUITE_P(
    Double, Formatting,
    ::testing::Values(FormatCase{Number(0.0), "0"}, FormatCase{Number(-0.0), "0"}, FormatCase{Number(-3.0), "-3"},
                      FormatCase{Number(2.5), "2.5"}, FormatCase{Number(100.0), "100"},
                      FormatCase{Number(0.1), "0.100000000000000005551115123125783"},
                      FormatCase{Number(1.0 / 3), "0.333333333333333314829616256247391"},
                      FormatCase{Number(123.456), "123.4560000000000030695446184836328"},
                      // The fraction digits follow the rounded integer part: 9.6 prints
                      // two integer digits' worth, 9.4 one.
                      FormatCase{Number(9.6), "9.59999999999999964472863211994991"},
                      FormatCase{Number(9.4), "9.400000000000000355271367880050093"},
                      FormatCase{Number(-0.4), "-0.400000000000000022204460492503131"},
                      FormatCase{Number(99.9999999999), "100"}, FormatCase{Number(0.9999999999), "1"},
                      FormatCase{Number(-4.0000000001), "-4"},
                      FormatCase{Number(1e-9), "0.000000001000000000000000062281591"}, FormatCase{Number(-1e-10), "0"},
                      FormatCase{Number(1e20), "100000000000000000000"},
                      FormatCase{Number(1e34), "9999999999999999455752309870428160"}, FormatCase{Number(inf), "inf"},
                      FormatCase{Number(-inf), "-inf"}, FormatCase{Number(nan), "nan"},
                      FormatCase{Number(-nan), "-nan"}));

// Zeros at the end of the fraction are dropped: 0.1Q is off by less than 1e-35, so its 33 fraction
// digits round to a 1 and 32 zeros and print as 0.1. The casts of inf are needed to choose the
// binary128 constructor; a plain inf would make a double-mode number.
INSTANTIATE_TEST_SUITE_P(
    Binary128, Formatting,
    ::testing::Values(FormatCase{Number(1 / 3.0Q), "0.333333333333333333333333333333333"},
                      FormatCase{Number(2 / 3.0Q), "0.666666666666666666666666666666667"},
                      FormatCase{Number(10 / 3.0Q), "3.333333333333333333333333333333333"},
                      FormatCase{Number(0.1Q), "0.1"}, FormatCase{Number(123.456Q), "123.456"},
                      FormatCase{Number(-2.5Q), "-2.5"}, FormatCase{Number(0.0Q), "0"}, FormatCase{Number(-0.0Q), "0"},
                      FormatCase{Number(2 - 0x1p-112Q), "2"},
                      FormatCase{Number(1e-30Q), "0.000000000000000000000000000001"}, FormatCase{Number(-1e-40Q), "0"},
                      FormatCase{Number(15511210043330985984000000.0Q), "15511210043330985984000000"},
                      FormatCase{Number(8683317618811886495518194401280000000.0Q),
                                 "8683317618811886495518194401280000000"},
                      FormatCase{Number(1e40Q), "10000000000000000000000000000000000000000"},
                      FormatCase{Number(static_cast<__float128>(inf)), "inf"},
                      FormatCase{Number(-static_cast<__float128>(inf)), "-inf"}, FormatCase{Number(nanq("")), "nan"},
                      FormatCase{Number(-nanq("")), "-nan"}));

// Integer parts longer than any fixed buffer are printed whole, digit for
// digit, on both sides of the 511-character mark.
TEST_F(NumberTest, PrintsWholeIntegerPartOfHugeValues)
{
    // Each value is at least 2^112, as exactDecimal requires. The minus sign adds a character, so
    // 2^1695 has 511 characters when positive and 512 when negative, one on each side of the mark.
    for (__float128 value : {0x1p1694Q, 0x1p1695Q, 0x1p1698Q, 1e600Q, FLT128_MAX}) {
        std::string digits = exactDecimal(value);
        EXPECT_EQ(Number(value).toString(), digits);
        EXPECT_EQ(Number(-value).toString(), "-" + digits);
    }
    // Pins the lengths, so that a changed value cannot silently move the cases away from the mark.
    EXPECT_EQ(exactDecimal(0x1p1694Q).size(), 510u);
    EXPECT_EQ(exactDecimal(0x1p1695Q).size(), 511u);
    EXPECT_EQ(exactDecimal(0x1p1698Q).size(), 512u);
    EXPECT_EQ(exactDecimal(FLT128_MAX).size(), 4933u);
}

TEST_F(NumberTest, FormattingLeavesNumberUnchanged)
{
    // This value prints as 100; a rounding written back into the number would show here.
    EXPECT_TRUE(leavesAlone(Number(99.9999999999), [](Number& n) { n.toString(); }));
}

}  // namespace
