// The shortcut for short decimals must give the general conversion's Number.
#include "number/text_fast.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "text_shapes.h"

namespace {

struct TextCase {
    std::string text;
    bool shortcut;  // whether the shortcut takes the text or leaves it to the general conversion
};

// Names the case in test output; the default printer would dump raw bytes, padding included.
void PrintTo(TextCase const& textCase, std::ostream* out) { *out << '"' << textCase.text << '"'; }

class ShortDecimal : public testing::TestWithParam<TextCase> {};

TEST_P(ShortDecimal, TakesItsShapeAndAgreesWithTheGeneralConversion) {
    auto const& c = GetParam();
    Number ignored;
    EXPECT_EQ(convertShortDecimal(c.text.c_str(), ignored), c.shortcut);
    EXPECT_EQ(conversionMismatch(c.text), "");
}

INSTANTIATE_TEST_SUITE_P(
    Taken, ShortDecimal,
    testing::Values(TextCase{"0", true}, TextCase{"000", true}, TextCase{"0.000", true}, TextCase{"7", true},
                    TextCase{"5.", true}, TextCase{".5", true}, TextCase{"0.1", true}, TextCase{"123.456", true},
                    TextCase{"2.5", true}, TextCase{"0.125", true},
                    TextCase{"9007199254740992", true},  // 2^53, double
                    TextCase{"9007199254740993", true},  // 2^53 + 1, binary128
                    TextCase{"18014398509481988", true},  // 2^54 + 4, double
                    TextCase{"9999999999999999999", true},  // 19 digits
                    TextCase{"0000000000000000000000000001", true},
                    TextCase{"0.000000000000000000000000000000000000000000000001", true},  // 48 behind the point
                    TextCase{"1.000000000000000000", true}, TextCase{"4503599627370495.5", true},
                    TextCase{"0.3333333333333333333", true}));

INSTANTIATE_TEST_SUITE_P(
    Declined, ShortDecimal,
    testing::Values(TextCase{"", false}, TextCase{".", false}, TextCase{"-1", false}, TextCase{"+1", false},
                    TextCase{" 1", false}, TextCase{"1 ", false}, TextCase{"12abc", false}, TextCase{"1..2", false},
                    TextCase{"1.2.3", false}, TextCase{"1e22", false}, TextCase{"1e5000", false},
                    TextCase{"0x10", false}, TextCase{"inf", false}, TextCase{"nan", false},
                    TextCase{"10000000000000000000", false},  // 20 significant digits
                    TextCase{"0.10000000000000000000", false},  // 20 significant digits
                    TextCase{"0.0000000000000000000000000000000000000000000000001", false}));  // 49 behind the point

TEST(ShortDecimalRandom, EveryShapeAgreesWithTheGeneralConversion) {
    std::mt19937_64 random(42);
    for (int i = 0; i < 200000; ++i) {
        std::string text = randomNumberText(random);
        ASSERT_EQ(conversionMismatch(text), "");
    }
}

}  // namespace
