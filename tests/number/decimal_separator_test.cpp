/*
 * Checks how the decimal separator of a printed number is located and how the digits behind it are
 * cut to a given count. Each text of the table goes through both functions, and a separate test
 * varies the count.
 */
#include <string>

#include <gtest/gtest.h>

#include "number/decimal_separator.h"

namespace {

struct SeparatorCase {
    std::string text;
    // Index of the separator in the text, or npos when there is none, in which case the cut
    // returns the text whole.
    std::size_t separator;
    std::string cutToTen;
};

// Names a failing case by its text in quotes, so that the empty one can be seen too.
void PrintTo(const SeparatorCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class DecimalSeparator : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(DecimalSeparator, IsFoundAndCutBehind)
{
    EXPECT_EQ(decimalSeparator(GetParam().text), GetParam().separator);
    EXPECT_EQ(cutFraction(GetParam().text, 10), GetParam().cutToTen);
}

constexpr std::size_t none = std::string::npos;

// The cut truncates and keeps the zeros it leaves at the end; a "." decides
// even when a "," stands before it.
INSTANTIATE_TEST_SUITE_P(Texts, DecimalSeparator,
                         ::testing::Values(SeparatorCase{"0.333333333333333314829616256247391", 1, "0.3333333333"},
                                           SeparatorCase{"0.666666666666666629659232512494782", 1, "0.6666666666"},
                                           SeparatorCase{"0.100000000000000005551115123125783", 1, "0.1000000000"},
                                           SeparatorCase{"123.4560000000000030695446184836328", 3, "123.4560000000"},
                                           SeparatorCase{"1.12345678901", 1, "1.1234567890"},
                                           SeparatorCase{"1.1234567890", 1, "1.1234567890"},
                                           SeparatorCase{"2.5", 1, "2.5"}, SeparatorCase{"12.", 2, "12."},
                                           SeparatorCase{"-7,12345678901234", 2, "-7,1234567890"},
                                           SeparatorCase{"1,5.123456789012", 3, "1,5.1234567890"},
                                           SeparatorCase{"100000000000000000000", none, "100000000000000000000"},
                                           SeparatorCase{"-inf", none, "-inf"}, SeparatorCase{"", none, ""}));

TEST(DecimalSeparatorCut, KeepsAsManyDigitsAsAsked)
{
    // A count of 0 still keeps the separator itself.
    EXPECT_EQ(cutFraction("3.14159", 0), "3.");
    EXPECT_EQ(cutFraction("3.14159", 4), "3.1415");
    EXPECT_EQ(cutFraction("3.14159", 5), "3.14159");
    // npos means no limit. Added to the position behind the separator it would wrap around, 2 +
    // npos = 1, and leave just "3".
    EXPECT_EQ(cutFraction("3.14159", std::string::npos), "3.14159");
}

}  // namespace
