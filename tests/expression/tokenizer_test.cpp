/*
 * Checks how text is cut into tokens and how next(), peek() and init() share the scanning state.
 * allTokens() drains a tokenizer through next() until the end token, recognised by its empty text,
 * and the split and restart tests compare such lists. The look-ahead tests open pos and current to
 * show that a peeked token is scanned once and then handed out by next(). The restart tests bring
 * a tokenizer into various states and expect init() to leave nothing of them behind.
 */
#include "expression/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_names.h"

namespace {

// Opens the scanning state to the tests, so that look-ahead can be checked
// against the position it must not move.
struct OpenTokenizer : Tokenizer {
    using Tokenizer::current;
    using Tokenizer::pos;
    using Tokenizer::Tokenizer;
};

using test_support::PrintTo;

constexpr auto NAME = TokenType::NAME;
constexpr auto NUMBER = TokenType::NUMBER;
constexpr auto OPERATOR = TokenType::OPERATOR;

struct Expected {
    std::string text;
    TokenType type;
};

std::vector<Expected> allTokens(Tokenizer& tokenizer)
{
    std::vector<Expected> tokens;
    // The end is recognised by its empty text, because its type, OPERATOR, is shared with real
    // tokens. Even a NUL byte makes a token of length one and so does not stop the loop.
    for (Token t = tokenizer.next(); !t.text.empty(); t = tokenizer.next())
        tokens.push_back({t.text, t.type});
    return tokens;
}

// Needed to compare whole vectors of Expected. Like PrintTo, it is found through the namespace of
// the type and has to stay in it.
bool operator==(const Expected& a, const Expected& b)
{
    return a.text == b.text && a.type == b.type;
}

void PrintTo(const Expected& e, std::ostream* os)
{
    *os << '"' << e.text << "\"/" << static_cast<int>(e.type);
}

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<Expected> tokens;
};

class TokenizerSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(TokenizerSplit, YieldsTokensThenEndOfInput)
{
    Tokenizer tokenizer(GetParam().text);
    EXPECT_EQ(allTokens(tokenizer), GetParam().tokens);
    // Asking again after the end is allowed and keeps giving the same end token.
    for (int i = 0; i < 3; ++i) {
        const Token end = tokenizer.next();
        EXPECT_EQ(end.text, "");
        EXPECT_EQ(end.type, OPERATOR);
    }
}

// A byte that is no letter, digit, point within a literal or white space becomes an OPERATOR token
// of its own, which is why a two-byte character gives two tokens. Some strings are written in two
// pieces because an escape would otherwise swallow the digit after it: \x97 followed by 3 would be
// read as one longer escape. The text with the NUL byte also needs its explicit length of 3, or it
// would end after the 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, TokenizerSplit,
    testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"WhiteSpaceOnly", " \t\n\v\f\r", {}},
        SplitCase{"SpacesAndTabAround", " \t12+x ", {{"12", NUMBER}, {"+", OPERATOR}, {"x", NAME}}},
        SplitCase{"AllOperatorCharacters",
                  "+-*/^(),",
                  {{"+", OPERATOR},
                   {"-", OPERATOR},
                   {"*", OPERATOR},
                   {"/", OPERATOR},
                   {"^", OPERATOR},
                   {"(", OPERATOR},
                   {")", OPERATOR},
                   {",", OPERATOR}}},
        SplitCase{"PointsInsideLiteral", "1.2.3", {{"1.2.3", NUMBER}}},
        SplitCase{"DoublePoint", "1..2", {{"1..2", NUMBER}}}, SplitCase{"TrailingPoint", "12.", {{"12.", NUMBER}}},
        SplitCase{"PointCannotStartLiteral", ".5", {{".", OPERATOR}, {"5", NUMBER}}},
        SplitCase{"NameThenDigits", "abs2", {{"abs", NAME}, {"2", NUMBER}}},
        SplitCase{"DigitsThenName", "2abs", {{"2", NUMBER}, {"abs", NAME}}},
        SplitCase{"UnderscoreSplitsName", "a_b", {{"a", NAME}, {"_", OPERATOR}, {"b", NAME}}},
        SplitCase{"FunctionCall",
                  "nroot(16,4)",
                  {{"nroot", NAME}, {"(", OPERATOR}, {"16", NUMBER}, {",", OPERATOR}, {"4", NUMBER}, {")", OPERATOR}}},
        SplitCase{"NoExponentNotation", "2e5", {{"2", NUMBER}, {"e", NAME}, {"5", NUMBER}}},
        SplitCase{"NoSignInLiteral", "-7", {{"-", OPERATOR}, {"7", NUMBER}}},
        SplitCase{"MultiByteCharacter",
                  "2\xC3\x97"
                  "3",
                  {{"2", NUMBER}, {"\xC3", OPERATOR}, {"\x97", OPERATOR}, {"3", NUMBER}}},
        SplitCase{"CaseKept", "ABS", {{"ABS", NAME}}},
        SplitCase{"OtherBytes", "!=", {{"!", OPERATOR}, {"=", OPERATOR}}},
        SplitCase{"WhiteSpaceEndsTokens", "1 2\tab\ncd", {{"1", NUMBER}, {"2", NUMBER}, {"ab", NAME}, {"cd", NAME}}},
        SplitCase{"NulByteIsAToken",
                  std::string("1\0"
                              "2",
                              3),
                  {{"1", NUMBER}, {std::string(1, '\0'), OPERATOR}, {"2", NUMBER}}}),
    test_support::CaseName());

TEST(TokenizerIsoper, KnowsExactlyTheEightOperatorCharacters)
{
    const Tokenizer tokenizer("");
    const std::string ops = "+-*/^(),";
    // Runs through all 256 byte values, so the bytes of multi-byte characters and NUL are covered
    // too.
    for (int c = -128; c < 128; ++c)
        EXPECT_EQ(tokenizer.isoper(static_cast<char>(c)), ops.find(static_cast<char>(c)) != std::string::npos)
            << "byte " << c;
}

TEST(TokenizerSkipwhitespace, StopsAtFirstOtherByteOrTheEnd)
{
    OpenTokenizer tokenizer(" \t 7 ");
    tokenizer.skipwhitespace();
    // Three white space bytes precede the 7. next() then moves to 4, and skipping the last blank
    // stops at 5, the length of the text.
    EXPECT_EQ(tokenizer.pos, 3u);
    tokenizer.next();
    tokenizer.skipwhitespace();
    EXPECT_EQ(tokenizer.pos, 5u);
}

TEST(TokenizerLookahead, PeekThenNextDeliverTheSameTokenScannedOnce)
{
    OpenTokenizer tokenizer("12 + 3");
    const Token peeked = tokenizer.peek();
    EXPECT_EQ(peeked.text, "12");
    EXPECT_EQ(peeked.type, NUMBER);
    // The first peek() does scan, so pos is already just behind "12". The second peek() and the
    // next() after it hand out the stored token and leave pos at 2.
    EXPECT_EQ(tokenizer.pos, 2u);
    EXPECT_EQ(tokenizer.current.text, "12");

    const Token again = tokenizer.peek();
    EXPECT_EQ(again.text, "12");
    EXPECT_EQ(tokenizer.pos, 2u);

    const Token delivered = tokenizer.next();
    EXPECT_EQ(delivered.text, "12");
    EXPECT_EQ(delivered.type, NUMBER);
    EXPECT_EQ(tokenizer.pos, 2u);

    EXPECT_EQ(tokenizer.next().text, "+");
    // Counts the blank at 2 and the plus sign at 3. The scan started behind "12", which shows that
    // the delivered look-ahead was not read twice.
    EXPECT_EQ(tokenizer.pos, 4u);
    EXPECT_EQ(tokenizer.peek().text, "3");
    EXPECT_EQ(tokenizer.next().text, "3");
    EXPECT_EQ(tokenizer.next().text, "");
}

TEST(TokenizerLookahead, PeekAtTheEndLeavesTheSlotEmpty)
{
    Tokenizer tokenizer("7");
    tokenizer.next();
    for (int i = 0; i < 2; ++i) {
        // The "7" has already been delivered, so peek() must not offer it again as if it were
        // waiting.
        const Token end = tokenizer.peek();
        EXPECT_EQ(end.text, "");
        EXPECT_EQ(end.type, OPERATOR);
    }
    EXPECT_EQ(tokenizer.next().text, "");
}

// The end token is returned but not kept: current still holds the last real token after the second
// next().
TEST(TokenizerLookahead, EndOfInputIsNotStoredAsCurrent)
{
    OpenTokenizer tokenizer("x");
    tokenizer.next();
    tokenizer.next();
    EXPECT_EQ(tokenizer.current.text, "x");
    EXPECT_EQ(tokenizer.current.type, NAME);
}

struct InitCase {
    const char* name;
    // May exceed the number of tokens in the text, which has four; with 10 the remaining calls run
    // past the end.
    int tokensReadBefore;
    bool peekBefore;
};

class TokenizerInit : public testing::TestWithParam<InitCase> {};

TEST_P(TokenizerInit, RestartsAsANewTokenizerWould)
{
    const std::string text = "pow(2, 3.5)";
    OpenTokenizer tokenizer("abs 1.2.3 + fact");
    for (int i = 0; i < GetParam().tokensReadBefore; ++i)
        tokenizer.next();
    // Leaves a token waiting. If init() did not drop it, the first next() on the new text would
    // deliver a token of the old one.
    if (GetParam().peekBefore)
        tokenizer.peek();

    tokenizer.init(text);
    EXPECT_EQ(tokenizer.pos, 0u);
    EXPECT_EQ(tokenizer.current.text, "");
    // NAME with an empty text is the state before the first scan, not a token that was read.
    EXPECT_EQ(tokenizer.current.type, NAME);
    Tokenizer fresh(text);
    EXPECT_EQ(allTokens(tokenizer), allTokens(fresh));
}

INSTANTIATE_TEST_SUITE_P(States, TokenizerInit,
                         testing::Values(InitCase{"Fresh", 0, false}, InitCase{"MidText", 2, false},
                                         InitCase{"WithLookahead", 1, true}, InitCase{"AtTheEnd", 10, true}),
                         test_support::CaseName());

TEST(TokenizerInitOwnText, RestartsOverItsOwnText)
{
    struct Restartable : OpenTokenizer {
        using OpenTokenizer::OpenTokenizer;
        // Passes the tokenizer's own text to init(), which therefore must not empty input before
        // it has taken the new text from it.
        void restart() { init(input); }
    } tokenizer("1+2");
    tokenizer.next();
    tokenizer.peek();
    tokenizer.restart();
    Tokenizer fresh("1+2");
    EXPECT_EQ(allTokens(tokenizer), allTokens(fresh));
}

// Nothing limits or shortens a literal: all 1,000,003 bytes must arrive as one token. The
// parentheses around it show that the scan begins and ends at the right byte.
TEST(TokenizerLength, LongLiteralIsOneTokenWithItsExactBytes)
{
    const std::string literal = "1" + std::string(1'000'000, '0') + ".5";
    Tokenizer tokenizer("(" + literal + ")");
    EXPECT_EQ(tokenizer.next().text, "(");
    const Token number = tokenizer.next();
    EXPECT_EQ(number.type, NUMBER);
    EXPECT_EQ(number.text, literal);
    EXPECT_EQ(tokenizer.next().text, ")");
    EXPECT_EQ(tokenizer.next().text, "");
}

}  // namespace
