// The shortcut of the text constructor must give the general conversion's
// Number and register bits, and must leave every text outside its shapes to
// the general conversion. Where the shortcuts are switched off, it must
// leave every text.
#include "number/internal/text_ladder.h"
#include "number/shortcuts/eight_digits.h"
#include "number/shortcuts/enabled.h"
#include "number/shortcuts/powers_of_ten.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "reference/text_shapes.h"

using namespace number_internal;

namespace {

struct TextCase {
    std::string text;
    bool shortcut;  // whether the shortcut takes the text or leaves it to the general conversion
};

// Whether the ladder takes a text of its shapes in this build: as the case
// says with every rung on, never with every shortcut off. With some rungs
// declined (ZORBEL_DECLINED_RUNGS) the case cannot say, and only the
// agreement with the general conversion is checked.
void expectTakenHere(const std::string& text, bool takenByTheLadder)
{
    if (everyRungTaken || !shortcutsEnabled) {
        EXPECT_EQ(shortcutTakes(text), takenByTheLadder && shortcutsEnabled) << text;
    }
}

// Names the case in test output; the default printer would dump raw bytes, padding included.
void PrintTo(const TextCase& textCase, std::ostream* out)
{
    *out << '"' << textCase.text << '"';
}

class TextShortcut : public testing::TestWithParam<TextCase> {};

TEST_P(TextShortcut, TakesItsShapeAndAgreesWithTheGeneralConversion)
{
    const auto& c = GetParam();
    expectTakenHere(c.text, c.shortcut);
    EXPECT_EQ(conversionMismatch(c.text), "");
}

INSTANTIATE_TEST_SUITE_P(
    Taken, TextShortcut,
    testing::Values(TextCase{"0", true}, TextCase{"000", true}, TextCase{"0.000", true}, TextCase{"-0", true},
                    TextCase{"+0.0", true}, TextCase{"-0e-300", true}, TextCase{"0e99999", true}, TextCase{"7", true},
                    TextCase{"-7", true}, TextCase{"+7", true}, TextCase{"5.", true}, TextCase{".5", true},
                    TextCase{"-.5", true}, TextCase{"0.1", true}, TextCase{"-0.1", true}, TextCase{"123.456", true},
                    TextCase{"2.5", true}, TextCase{"0.125", true}, TextCase{"1e22", true}, TextCase{"1e23", true},
                    TextCase{"-1.5E+3", true}, TextCase{"6.02e23", true}, TextCase{"1e-5", true},
                    TextCase{"2.5e0007", true}, TextCase{"9007199254740992", true},            // 2^53, double
                    TextCase{"9007199254740993", true},                                        // 2^53 + 1, binary128
                    TextCase{"-9007199254740993", true}, TextCase{"18014398509481988", true},  // 2^54 + 4, double
                    TextCase{"9999999999999999999", true},                                     // 19 digits
                    TextCase{"10000000000000000000", true},                                    // 20 digits
                    TextCase{"3.141592653589793238462643383279503", true},                     // 34 digits
                    TextCase{"9999999999999999999999999999999999", true},
                    TextCase{"10384593717069655257060992658440193", true},  // 2^113 + 1, halfway: to even
                    TextCase{"10384593717069655257060992658440195", true},  // halfway: up to even
                    // above halfway by the last bits of the exact product with 5^30 only
                    TextCase{"53919893334306796471381144406311754905e30", true},
                    TextCase{"12345678901234567890123456789012345", true},     // 35 significant digits
                    TextCase{"0.10000000000000000000000000000000001", true},   // 36
                    TextCase{"-12345.6789012345678901234567890123456", true},  // 36
                    TextCase{"99999999999999999999999999999999999999", true},  // 38
                    TextCase{"1329227995784915872903807060280344576", true},   // 2^120, a double
                    TextCase{"123456789012345678901234567890123456789012345678901234567890123", true},
                    TextCase{"1606938044258990275541962092341162602522202993782792835301376", true},  // 2^200
                    TextCase{"0.3333333333333333333333333333333333333333333333", true},
                    TextCase{"1.000000000000000000000000000000000000000", true},  // trailing zeros beyond 34 digits
                    TextCase{"100000000000000000000000000000000000000000000", true},
                    TextCase{"0000000000000000000000000001", true},
                    TextCase{"0.000000000000000000000000000000000000000000000001", true},  // 1e-48
                    TextCase{"1e-54", true}, TextCase{"9.999999999999999999999999999999999e-21", true},
                    TextCase{"1e55", true}, TextCase{"9999999999999999999999999999999999e55", true},
                    TextCase{"1e-55", true}, TextCase{"1e56", true}, TextCase{"1e400", true},
                    TextCase{"-3.14159e-250", true}, TextCase{"6.02214076e+123", true}, TextCase{"1e300", true},
                    TextCase{"-1e-300", true}, TextCase{"1.7976931348623157e308", true},   // the greatest double
                    TextCase{"1.8e308", true}, TextCase{"2.2250738585072014e-308", true},  // the least normal one
                    TextCase{"5.9486574767861588254287966331400356e4931", true},           // just below 2^16383
                    TextCase{"6.8e-4932", true},                                           // just above 2^-16381
                    TextCase{"0.0000000000000000000000000000000000000001e-4891", true},
                    TextCase{"2076918743413931051412198531688039e1", true},  // 114 bits, halfway: to even
                    TextCase{"4153837486827862102824397063376078e1", true},  // 115 bits, halfway: to even
                    TextCase{"4503599627370495.5", true},
                    // sixteen characters, the most a token takes in one load
                    TextCase{"1234567890123.45", true}, TextCase{".123456789012345", true},
                    TextCase{"123456789012345.", true}, TextCase{"-1234567890123456", true},
                    TextCase{"0000000000000000", true}, TextCase{"-000000000000000", true},
                    TextCase{"999999999999999", true}, TextCase{"-999999999999999", true},
                    TextCase{"0.3333333333333333333", true}));

INSTANTIATE_TEST_SUITE_P(
    Declined, TextShortcut,
    testing::Values(TextCase{"", false}, TextCase{".", false}, TextCase{"-", false}, TextCase{"+", false},
                    TextCase{"-.", false}, TextCase{"--1", false}, TextCase{"+-1", false}, TextCase{" 1", false},
                    TextCase{"1 ", false}, TextCase{"12abc", false}, TextCase{"1..2", false}, TextCase{"1.2.3", false},
                    TextCase{"1e", false}, TextCase{"1e+", false}, TextCase{"1e-", false}, TextCase{"e5", false},
                    TextCase{".e5", false}, TextCase{"1e5x", false}, TextCase{"1e5.", false}, TextCase{"1e5000", false},
                    TextCase{"-1e5000", false}, TextCase{"1e-5000", false}, TextCase{"1e4932", false},
                    TextCase{"1.18973149535723176508575932662800702e4932", false}, TextCase{"6.7e-4932", false},
                    TextCase{"3.3621031431120935062626778173217526e-4932", false}, TextCase{"1e99999", false},
                    TextCase{"0e999999", false},  // an exponent beyond the cap
                    TextCase{"0x10", false}, TextCase{"inf", false}, TextCase{"-inf", false}, TextCase{"nan", false},
                    // halfway, but 192 bits of 10^-1 cannot tell
                    TextCase{"5192296858534827628530496329220096.5", false},
                    // 2^113 + 1 and a tail just above halfway: 192 bits of 10^-3 cannot tell
                    TextCase{"10384593717069655257060992658440193.0000000000001", false},
                    // the least subnormal double, to 35 digits
                    TextCase{"4.9406564584124654417656879286822137e-324", false}));

TEST(TextShortcutRandom, EveryShapeAgreesWithTheGeneralConversion)
{
    std::mt19937_64 random(42);
    for (const TextShape& shape : allTextShapes()) {
        for (int i = 0; i < 30000; ++i) {
            std::string text = shape.make(random);
            ASSERT_EQ(conversionMismatch(text), "") << shape.name;
        }
    }
}

// Each power of ten of the table, with significands of one to 38 digits and
// one longer, up to and past both ends of the table: an entry with wrong
// leading bits or a wrong binary exponent shows here.
TEST(TextShortcutPowers, EveryPowerOfTenAgreesWithTheGeneralConversion)
{
    for (int q = minPowerOfTen - 2; q <= maxPowerOfTen + 2; ++q) {
        std::string e = 'e' + std::to_string(q);
        for (const char* significand :
             {"1", "-3.14159", "9.9999999999999999999999999999999999999", "1.2345678901234567890123456789012345678",
              "7.00000000000000000000000000000000000000000000000000000000000001"}) {
            std::string text = significand + e;
            ASSERT_EQ(conversionMismatch(text), "");
        }
        // Every value from 1e-4931 to 1e4931 lies inside the range the shortcut takes.
        if (q >= -4931 && q <= 4931) {
            expectTakenHere('1' + e, true);
            ASSERT_FALSE(HasFailure()) << q;
        }
    }
}

// Doubles written out with all their digits: the shortcut finds them exact in
// double all through the normal range, and leaves the subnormal ones alone.
TEST(TextShortcutDoubles, FindsEveryNormalDoubleWrittenOutInFull)
{
    for (double value : {DBL_MAX, DBL_MIN, 0x1p-1000, 0.1, 1e300, 1e-300, 0x1p200, 0x1p1023, -0x1.fffffffffffffp-1022,
                         std::nextafter(DBL_MIN, 0.0), DBL_TRUE_MIN}) {
        char text[1200];
        std::snprintf(text, sizeof text, "%.800e", value);  // every digit of a double, then zeros
        EXPECT_EQ(conversionMismatch(text), "");
        EXPECT_EQ(Number(text).prec, PREC::DOUBLE) << text;
        expectTakenHere(text, std::abs(value) >= DBL_MIN);
    }
}

// Eight characters as a little-endian load gives them.
std::uint64_t wordOf(const char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Every byte value in every position, among digits.
TEST(EightDigits, MarksExactlyTheBytesThatAreNoDigits)
{
    for (int position = 0; position < 8; ++position) {
        for (int byte = 0; byte < 256; ++byte) {
            char bytes[9] = "73915084";
            bytes[position] = static_cast<char>(byte);
            bool digit = byte >= '0' && byte <= '9';
            std::uint64_t expected = digit ? 0 : std::uint64_t{0x80} << (8 * position);
            ASSERT_EQ(nonDigitBytes(wordOf(bytes)), expected) << "byte " << byte << " at " << position;
        }
    }
}

TEST(EightDigits, ReadsTheFirstCharacterAsTheHighestDigit)
{
    std::mt19937_64 random(5);
    for (const char* fixed : {"00000000", "99999999", "00000001", "10000000", "12345678"})
        EXPECT_EQ(parseEightDigits(wordOf(fixed)), std::stoull(fixed)) << fixed;
    for (int i = 0; i < 100000; ++i) {
        char bytes[9];
        std::snprintf(bytes, sizeof bytes, "%08llu", static_cast<unsigned long long>(random() % 100000000));
        ASSERT_EQ(parseEightDigits(wordOf(bytes)), std::stoull(bytes)) << bytes;
    }
}

}  // namespace
