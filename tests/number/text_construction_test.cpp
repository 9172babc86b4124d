/*
 * Checks how text becomes a Number: a value that double holds exactly gives double mode, other
 * finite values in range give binary128, and syntax or range errors leave bits in num_except. Each
 * TextCase row runs twice, through the text constructor and through convertTextInBuffer on a token
 * with other characters around it, and the two results must have the same bits. The tests outside
 * the tables cover texts built at run time, NULs inside a text and the accumulation of bits.
 * Conversions add to the register without clearing it, so a row's exact comparison needs a
 * register that starts at zero.
 */
#include <cfloat>
#include <cmath>
#include <cstdio>

#include <string>
#include <string_view>

#include "number/text_in_buffer.h"
#include "number_support.h"

namespace {

using special_values::inf;
using special_values::nan;

struct TextCase {
    const char* text;
    PREC prec;
    // Held in binary128 for both modes, since widening an expected double loses nothing.
    __float128 value;
    // The whole register after the conversion, not just the bits that must be present.
    int bits;
};

// GoogleTest finds this by argument-dependent lookup and prints the text in place of the raw bytes
// of the struct.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class TextConstruction : public NumberTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextConstruction, ChoosesModeValueAndBits)
{
    const TextCase& c = GetParam();
    Number n(c.text);
    EXPECT_EQ(n.prec, c.prec);
    EXPECT_TRUE(sameValue(valueOf(n), c.value)) << quadText(valueOf(n));
    EXPECT_EQ(num_except, c.bits);
}

// The same characters as a token inside a data file: no NUL after them, and
// other text on both sides that the conversion may read but must not take.
Number convertedInBuffer(const std::string& text)
{
    // The 9 directly after the token would extend it if the conversion took too much: "3" becomes
    // "7 39\n", where an overrun gives 39 instead of 3.
    std::string buffer = "7 " + text + "9\n";
    Number n;
    convertTextInBuffer(std::string_view(buffer).substr(2, text.size()), buffer, n);
    return n;
}

TEST_P(TextConstruction, GivesTheSameInsideABuffer)
{
    const TextCase& c = GetParam();
    Number n = convertedInBuffer(c.text);
    // Must come before the next check, whose Number(c.text) adds its own bits and would hide any
    // that the buffer conversion failed to set.
    EXPECT_EQ(num_except, c.bits);
    EXPECT_TRUE(sameBits(n, Number(c.text))) << quadText(valueOf(n));
}

// Exactness decides the mode, not the number of digits or the size. 1e22 is 2^22 * 5^22 and 5^22
// is below 2^53, so it fits a double, while 5^23 does not and 1e23 goes to binary128. Likewise
// 9007199254740992 is 2^53, and adding 1 needs a 54th bit.
INSTANTIATE_TEST_SUITE_P(
    Exactness, TextConstruction,
    ::testing::Values(TextCase{"3", PREC::DOUBLE, 3, 0}, TextCase{"0.5", PREC::DOUBLE, 0.5Q, 0},
                      TextCase{"2.5", PREC::DOUBLE, 2.5Q, 0}, TextCase{"-0", PREC::DOUBLE, -0.0Q, 0},
                      TextCase{"1e22", PREC::DOUBLE, 1e22Q, 0},
                      TextCase{"9007199254740992", PREC::DOUBLE, 9007199254740992.0Q, 0},
                      TextCase{"-9007199254740992", PREC::DOUBLE, -9007199254740992.0Q, 0},
                      TextCase{"0x1.8p1", PREC::DOUBLE, 3, 0}, TextCase{"0.1", PREC::FLT128, 0.1Q, 0},
                      TextCase{"0.2", PREC::FLT128, 0.2Q, 0}, TextCase{"123.456", PREC::FLT128, 123.456Q, 0},
                      TextCase{"1e23", PREC::FLT128, 1e23Q, 0}, TextCase{"1e300", PREC::FLT128, 1e300Q, 0},
                      TextCase{"9007199254740993", PREC::FLT128, 9007199254740993.0Q, 0},
                      TextCase{"-9007199254740993", PREC::FLT128, -9007199254740993.0Q, 0}));

// 2^-1074 is the least double, so 0x1p-1075 needs binary128. Past the binary128 range the result
// falls back to double mode as an infinity or a zero: positive overflow sets 0x08, while negative
// overflow and underflow of either sign both set 0x10. The zero keeps its sign, as -1e-5000 shows.
INSTANTIATE_TEST_SUITE_P(RangeEdges, TextConstruction,
                         ::testing::Values(
                             // The double range: a rounded decimal of DBL_MAX is not DBL_MAX itself.
                             TextCase{"1.7976931348623157e308", PREC::FLT128, 1.7976931348623157e308Q, 0},
                             TextCase{"1.7976931348623159e308", PREC::FLT128, 1.7976931348623159e308Q, 0},
                             TextCase{"1e400", PREC::FLT128, 1e400Q, 0},
                             TextCase{"0x1p-1022", PREC::DOUBLE, 0x1p-1022Q, 0},
                             TextCase{"0x1p-1074", PREC::DOUBLE, 0x1p-1074Q, 0},
                             TextCase{"0x1p-1075", PREC::FLT128, 0x1p-1075Q, 0},
                             TextCase{"2.2250738585072014e-308", PREC::FLT128, 2.2250738585072014e-308Q, 0},
                             TextCase{"4.9406564584124654e-324", PREC::FLT128, 4.9406564584124654e-324Q, 0},
                             TextCase{"1e-400", PREC::FLT128, 1e-400Q, 0},
                             // The binary128 range.
                             TextCase{"1e4932", PREC::FLT128, 1e4932Q, 0},
                             TextCase{"1.18973149535723176508575932662800702e4932", PREC::FLT128, FLT128_MAX, 0},
                             TextCase{"3.36210314311209350626267781732175260e-4932", PREC::FLT128, FLT128_MIN, 0},
                             TextCase{"1.2e4932", PREC::DOUBLE, inf, 0x08}, TextCase{"1e4933", PREC::DOUBLE, inf, 0x08},
                             TextCase{"-1e4933", PREC::DOUBLE, -inf, 0x10}, TextCase{"1e5000", PREC::DOUBLE, inf, 0x08},
                             TextCase{"-1e5000", PREC::DOUBLE, -inf, 0x10},
                             // A binary128 subnormal underflows like a zero.
                             TextCase{"1e-4940", PREC::DOUBLE, 0, 0x10}, TextCase{"1e-5000", PREC::DOUBLE, 0, 0x10},
                             TextCase{"-1e-5000", PREC::DOUBLE, -0.0Q, 0x10},
                             // Out of range, the text is not checked for trailing characters.
                             TextCase{"1e5000abc", PREC::DOUBLE, inf, 0x08}));

// The top of the binary128 range, on both sides of the largest number, where
// the C library's conversion reports some overflows as an infinity or a NaN
// without an error.
INSTANTIATE_TEST_SUITE_P(
    TopOfTheRange, TextConstruction,
    ::testing::Values(TextCase{"0x1.ffffffffffffffffffffffffffffp16383", PREC::FLT128, FLT128_MAX, 0},
                      TextCase{"-0x1.ffffffffffffffffffffffffffffp16383", PREC::FLT128, -FLT128_MAX, 0},
                      TextCase{"0x1.ffffffffffffffffffffffffffff7p16383", PREC::FLT128, FLT128_MAX, 0},
                      TextCase{"1.18973149535723176508575932662800703e4932", PREC::FLT128, FLT128_MAX, 0},
                      TextCase{"-1.189731495357231765085759326628007e4932", PREC::FLT128, -FLT128_MAX, 0},
                      TextCase{"0x1.ffffffffffffffffffffffffffff8p16383", PREC::DOUBLE, inf, 0x08},
                      TextCase{"0x8p16381", PREC::DOUBLE, inf, 0x08}, TextCase{"0x9p16381", PREC::DOUBLE, inf, 0x08},
                      TextCase{"0xcp16381", PREC::DOUBLE, inf, 0x08}, TextCase{"-0x9p16381", PREC::DOUBLE, -inf, 0x10},
                      TextCase{" +0x9p16381", PREC::DOUBLE, inf, 0x08},
                      TextCase{"1.1897314953572317650857593266280071e4932", PREC::DOUBLE, inf, 0x08},
                      TextCase{"-1.1897314953572317650857593266280071e4932", PREC::DOUBLE, -inf, 0x10},
                      TextCase{"0x10p16380", PREC::DOUBLE, inf, 0x08}));

// Trailing characters set 0x04 but keep the value and mode of the number before them: "12abc" is
// 12 and "0.1x" stays binary128. A leading space is accepted, a trailing one is not. An infinity
// written as a word sets no bit, unlike one that comes from overflow, and "nan" selects binary128.
INSTANTIATE_TEST_SUITE_P(SyntaxAndWords, TextConstruction,
                         ::testing::Values(TextCase{"12abc", PREC::DOUBLE, 12, 0x04},
                                           TextCase{"5 ", PREC::DOUBLE, 5, 0x04}, TextCase{" 5", PREC::DOUBLE, 5, 0},
                                           TextCase{"0.1x", PREC::FLT128, 0.1Q, 0x04},
                                           TextCase{"abc", PREC::DOUBLE, 0, 0x04}, TextCase{"-", PREC::DOUBLE, 0, 0x04},
                                           TextCase{"", PREC::DOUBLE, 0, 0}, TextCase{"inf", PREC::DOUBLE, inf, 0},
                                           TextCase{"-infinity", PREC::DOUBLE, -inf, 0},
                                           TextCase{"nan", PREC::FLT128, nan, 0}));

// Exact decimal expansions, printed by the C library, of doubles at the ends
// of the double range stay in double; a binary128 value between two doubles
// next to them does not.
TEST_F(NumberTest, ExactDecimalTextsOfDoublesStayDouble)
{
    for (double value : {DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 0x1p53, -DBL_MAX}) {
        char text[1200];
        // 2^-1074 has 1074 decimals, so 1100 print it in full. DBL_MAX has 309 digits before the
        // point, so its text is cut at 1199 characters, which drops only zeros of the fraction.
        std::snprintf(text, sizeof text, "%.1100f", value);
        Number exact(text);
        EXPECT_EQ(exact.prec, PREC::DOUBLE) << value;
        EXPECT_EQ(exact.dbl, value);

        // Neighbouring normal doubles differ by at least about 2^-53 of their value, so a relative
        // step of 2^-60 lands strictly between two of them. The product still fits the 113 bits of
        // binary128.
        __float128 between = value * (1 + 0x1p-60Q);
        // 41 significant digits are more than the 36 that identify a binary128 number, so reading
        // the text back must give exactly the same value.
        quadmath_snprintf(text, sizeof text, "%.40Qe", between);
        Number near(text);
        EXPECT_EQ(near.prec, PREC::FLT128) << text;
        EXPECT_TRUE(sameValue(near.flt128, between)) << text;
    }
    EXPECT_EQ(num_except, 0);
}

// Texts longer than any token of a data file, and a NUL inside the text.
TEST_F(NumberTest, TextsInABufferOfAnyLengthStopAtANul)
{
    std::string zeros(1000, '0');
    // The explicit length 6 keeps the NUL and the letters after it in the string; without it the
    // string would end at "12".
    for (const std::string& text :
         {"0." + zeros + "1", zeros + "0x1p3", "1." + zeros + "x", std::string("12\0abc", 6)}) {
        Number expected(text);
        int expectedBits = num_except;
        // Clearing here lets the buffer conversion show its own bits instead of those left by the
        // constructor, and the clearing at the end of the loop does the same for the next text.
        num_except = 0;
        EXPECT_TRUE(sameBits(convertedInBuffer(text), expected)) << text.substr(0, 20);
        EXPECT_EQ(num_except, expectedBits) << text.substr(0, 20);
        num_except = 0;
    }
}

TEST_F(NumberTest, StringConstructorStopsAtFirstNul)
{
    Number n(std::string("12\0abc", 6));
    EXPECT_EQ(n.prec, PREC::DOUBLE);
    EXPECT_EQ(n.dbl, 12.0);
    // Characters after the NUL do not count as trailing text, so the syntax bit stays clear,
    // whereas the trailing space in the next text sets it.
    EXPECT_EQ(num_except, 0);

    Number syntax(std::string("0.1 "));
    EXPECT_EQ(syntax.prec, PREC::FLT128);
    EXPECT_EQ(num_except, 0x04);
}

TEST_F(NumberTest, TextConstructionsAccumulateBitsWithoutClearing)
{
    // A bit that none of the three texts sets itself, so it can only survive if each conversion
    // leaves earlier bits alone.
    num_except = EXC_UNDERFLOW;
    Number three("3");
    EXPECT_EQ(num_except, EXC_UNDERFLOW);
    Number word("abc");
    Number huge("1e5000");
    EXPECT_EQ(num_except, EXC_UNDERFLOW | EXC_SYNTAX | EXC_INPUT_INF);
}

}  // namespace
