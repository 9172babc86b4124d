// The rung of the text shortcut for scientific notation of up to 19 digits
// inside a file, on its own and on the way through the shortcut, against the
// general conversion: which texts it takes, at the edges of what it reads and
// of where its product decides the rounding, and the Number of each.
// The rung's header is the shortcut's own code, with internal linkage, and
// brings the other rungs' functions, which this test does not call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "number/shortcuts/scientific_of_nineteen_digits.h"
#pragma GCC diagnostic pop

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "number/internal/text_conversion.h"
#include "number/shortcuts/text_conversion.h"
#include "reference/number_values.h"
#include "reference/text_shapes.h"

using namespace number_internal;

namespace {

// The most bytes the rung reads before a text's end.
constexpr std::size_t readBefore = 32;

// A text inside a file, with digits before it, which a rung that read them as
// part of the text would take into its value, and digits after it.
struct TextInFile {
    std::string file;
    std::string_view text;

    TextInFile(const std::string& token, std::size_t before)
        : file(std::string(before, '7') + token + "19"), text(std::string_view(file).substr(before, token.size()))
    {
    }
};

bool rungTakes(const TextInFile& in, Number& out)
{
    return convertScientificOfNineteenDigits(in.text, in.file.data(), out);
}

struct RungCase {
    std::string text;
    bool taken;  // by the rung, with 32 bytes of the file before the text
};

void PrintTo(const RungCase& rungCase, std::ostream* out)
{
    *out << '"' << rungCase.text << '"';
}

class ScientificRung : public testing::TestWithParam<RungCase> {};

TEST_P(ScientificRung, TakesItsTextsAndGivesTheGeneralConversionsNumber)
{
    const RungCase& c = GetParam();
    TextInFile in(c.text, readBefore);
    Number rung;
    num_except = 0;
    ASSERT_EQ(rungTakes(in, rung), c.taken);
    EXPECT_EQ(num_except, 0);
    num_except = 0;
    Number general = convertText(c.text);
    int generalBits = num_except;
    if (c.taken) {
        EXPECT_TRUE(sameBits(rung, general)) << quadText(rung.flt128) << " vs " << quadText(general.flt128);
        EXPECT_EQ(generalBits, 0);
    }
    // The whole shortcut inside a file: what the rung declines goes on to the
    // other routes, which give the same.
    EXPECT_EQ(conversionMismatch(c.text), "");
}

INSTANTIATE_TEST_SUITE_P(
    Taken, ScientificRung,
    testing::Values(RungCase{"1e5", true}, RungCase{"1E5", true}, RungCase{"-1e5", true}, RungCase{"+1e5", true},
                    RungCase{"1.e5", true}, RungCase{".5e1", true}, RungCase{"-.5E-1", true},
                    RungCase{"6.02214076e23", true}, RungCase{"-4.183920e+127", true}, RungCase{"5.039405e-219", true},
                    RungCase{"1.5e3", true},  // 1500, a double
                    RungCase{"0e5", true}, RungCase{"-0.000e-9999", true}, RungCase{"0000000000000000.0e1", true},
                    RungCase{"1e+0001", true}, RungCase{"9.99e-0099", true},
                    // 16 digits before the point and 16 after, 19 in all
                    RungCase{"1234567890123456.789e3", true}, RungCase{"123.4567890123456789e3", true},
                    RungCase{"1.2345678901234567e-300", true},  // 17 digits, as doubles are written back
                    RungCase{"9999999999999999.999e-3", true},
                    // no edge at 10^40: every exponent of the table within 2^16000
                    RungCase{"1e40", true}, RungCase{"1e41", true}, RungCase{"1e-40", true}, RungCase{"1e-41", true},
                    RungCase{"3.4028236692093846e38", true},  // near 2^128
                    // the exact powers, 10^0 to 10^55, and the first inexact ones
                    RungCase{"1e55", true}, RungCase{"1e56", true}, RungCase{"9999999999.999999999e64", true},
                    RungCase{"9999999999.999999999e65", true}, RungCase{"1e-1", true}, RungCase{"1e0", true},
                    // exactly half way between two binary128 values: m * 5^q odd of 114 bits
                    RungCase{"435561429658.8012333e29", true}, RungCase{"435561429658.8012335e29", true},
                    RungCase{"1393796574908165e27", true}, RungCase{"1393796574908167e27", true},
                    RungCase{"11150372599267e30", true}, RungCase{"11150372599269e30", true},
                    // the doubles' range and beyond it, within binary128's
                    RungCase{"1.7976931348623157e308", true}, RungCase{"1.8e308", true}, RungCase{"1e-310", true},
                    RungCase{"4.9406564584124654e-324", true}, RungCase{"1e400", true}, RungCase{"1e-400", true},
                    RungCase{"1e4800", true}, RungCase{"1e-4800", true}));

INSTANTIATE_TEST_SUITE_P(
    Declined, ScientificRung,
    testing::Values(  // not scientific notation, or not all of it
        RungCase{"12345", false}, RungCase{"1.5", false}, RungCase{"e5", false}, RungCase{".e5", false},
        RungCase{"1e", false}, RungCase{"1e+", false}, RungCase{"1e-", false}, RungCase{"1e5e5", false},
        RungCase{"1e+-5", false}, RungCase{"1e5.", false}, RungCase{"1.2.3e4", false}, RungCase{"--1e5", false},
        RungCase{"+-1e5", false}, RungCase{"1 e5", false}, RungCase{"1,5e3", false}, RungCase{"0x1p5", false},
        RungCase{std::string("1e5\0", 4), false}, RungCase{"inf", false},
        // 17 digits on one side of the point, 20 in all, five exponent digits
        RungCase{"12345678901234567e3", false}, RungCase{"1.23456789012345678e3", false},
        RungCase{"1234567890123456.7890e3", false}, RungCase{"1e01234", false}, RungCase{"0e10000", false},
        // beyond the table of powers or 2^16000
        RungCase{"1e9999", false}, RungCase{"1e4900", false}, RungCase{"1e-4830", false}, RungCase{"1e-4972", false},
        RungCase{"1e4933", false},
        // within 2^-63 units in the last place of half way, where the product's
        // error could reach it
        RungCase{"395357690.8285229133e110", false}, RungCase{"251570396.5264914478e110", false},
        RungCase{"490460631.2432690891e-290", false}, RungCase{"570011800.4928981773e-290", false}));

// The rung reads up to 32 bytes back from a text's end and 16 before its
// start: a text nearer the start of the file is left to the other routes.
TEST(ScientificRungInFile, LeavesATextNearTheStartOfTheFileToTheOtherRoutes)
{
    Number out;
    for (std::size_t before : {std::size_t{0}, std::size_t{15}, std::size_t{16}})
        EXPECT_FALSE(rungTakes(TextInFile("6.02e23", before), out)) << before;
    EXPECT_TRUE(rungTakes(TextInFile("6.02e23", 25), out));
    EXPECT_TRUE(rungTakes(TextInFile("-6.022140760000000e+0023", 16), out));
}

// Random scientific texts of every length and exponent: the rung takes most
// of them, and each that it takes gives the general conversion's Number.
TEST(ScientificRungRandom, EveryTextTakenAgreesWithTheGeneralConversion)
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
        Number rung;
        num_except = 0;
        if (!rungTakes(TextInFile(text, readBefore), rung))
            continue;
        ++taken;
        Number general = convertText(text);
        ASSERT_TRUE(sameBits(rung, general) && num_except == 0) << text;
    }
    EXPECT_GT(taken, count / 2);
}

}  // namespace
