/*
 * Parses and evaluates expression texts and checks value, precision mode and num_except together,
 * since a change in the grammar can alter one and leave the others right. Most cases are table
 * rows that pass through evaluate(), which clears the global register and runs a new Parser, and
 * then through expectResult(). Other tests open the current token to check accept(), expect() and
 * parseExpression() on their own. The nesting tests build texts right up to Parser::maxNesting and
 * beyond it, where the whole text must give 0 with EXC_SYNTAX alone.
 */
#include "expression/parser.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "reference/number_values.h"
#include "tests/support/case_names.h"

namespace {

constexpr auto DOUBLE = PREC::DOUBLE;
constexpr auto FLT128 = PREC::FLT128;
using special_values::inf;
using test_support::PrintTo;

// Parses as the evaluation bridge does: with a clear register.
Number evaluate(const std::string& text)
{
    // The register is global, so without this the bits of an earlier case could show up in this
    // one.
    num_except = 0;
    Parser parser(text);
    return parser.parse();
}

struct ParseCase {
    std::string text;
    // Held in quad precision so that results of both modes compare exactly; 0.1Q, for instance,
    // differs from the double 0.1.
    __float128 value;
    PREC mode;
    int except;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

// Reads the global register, so it has to be called before anything else is evaluated.
void expectResult(const Number& result, const ParseCase& expected)
{
    EXPECT_EQ(result.prec, expected.mode);
    // Compares exactly, with no tolerance. A NaN equals nothing, so this helper cannot be used to
    // expect one.
    EXPECT_TRUE(valueOf(result) == expected.value)
        << "value " << quadText(valueOf(result)) << ", expected " << quadText(expected.value);
    EXPECT_EQ(num_except, expected.except);
}

class ParserWhole : public testing::TestWithParam<ParseCase> {};

TEST_P(ParserWhole, GivesValueModeAndRegister)
{
    expectResult(evaluate(GetParam().text), GetParam());
}

// Powers group from the right: 2^3^2 is 2^9 = 512, not 8^2 = 64. Division and subtraction group
// from the left, so 8/2/2 is 2. A leading minus binds tighter than the power, so -2^2 is (-2)^2 =
// 4. Results that went through ^ come back as FLT128.
INSTANTIATE_TEST_SUITE_P(Precedence, ParserWhole,
                         testing::Values(ParseCase{"2+3*4", 14, DOUBLE, 0}, ParseCase{"(2+3)*4", 20, DOUBLE, 0},
                                         ParseCase{"8/2/2", 2, DOUBLE, 0}, ParseCase{"10-2-3", 5, DOUBLE, 0},
                                         ParseCase{"3 + 4", 7, DOUBLE, 0}, ParseCase{"2^3^2", 512, FLT128, 0},
                                         ParseCase{"-2^2", 4, FLT128, 0}, ParseCase{"2^-1", 0.5Q, FLT128, 0},
                                         ParseCase{"2*3^2", 18, FLT128, 0}));

// A minus sign turns even a plain 3 into an FLT128 result, whereas a plus sign leaves the mode
// alone. A sign with nothing after it works on 0.
INSTANTIATE_TEST_SUITE_P(Signs, ParserWhole,
                         testing::Values(ParseCase{"+3", 3, DOUBLE, 0}, ParseCase{"-3", -3, FLT128, 0},
                                         ParseCase{"--3", 3, FLT128, 0}, ParseCase{"+-+3", -3, FLT128, 0},
                                         ParseCase{"2*-3", -6, FLT128, 0}, ParseCase{"-", 0, FLT128, 0}));

// Parentheses and the comma between arguments are optional. Without parentheses an argument takes
// in the whole sum that follows: abs -3+1 is abs(-2) = 2, and fact 3*2 is 6! = 720. A missing
// argument counts as 0, so pow(2) is 2^0 = 1, fact( is 0! = 1, and nroot(8) asks for the zeroth
// root and gives infinity with two error bits.
INSTANTIATE_TEST_SUITE_P(Functions, ParserWhole,
                         testing::Values(ParseCase{"pow(2,10)", 1024, FLT128, 0}, ParseCase{"pow 2,3", 8, FLT128, 0},
                                         ParseCase{"pow(2 3)", 8, FLT128, 0}, ParseCase{"pow(2)", 1, FLT128, 0},
                                         ParseCase{"nroot(16,4)", 2, FLT128, 0}, ParseCase{"nroot 16 4", 2, FLT128, 0},
                                         ParseCase{"nroot(8)", inf, FLT128, EXC_INVALID | EXC_OVERFLOW},
                                         ParseCase{"abs(-3)", 3, FLT128, 0}, ParseCase{"abs 3", 3, DOUBLE, 0},
                                         ParseCase{"abs -3+1", 2, FLT128, 0}, ParseCase{"2*abs 3+1", 8, DOUBLE, 0},
                                         ParseCase{"abs2", 2, DOUBLE, 0}, ParseCase{"abs", 0, DOUBLE, 0},
                                         ParseCase{"neg(3)", -3, DOUBLE, 0}, ParseCase{"neg 3+1", -4, DOUBLE, 0},
                                         ParseCase{"fact(5)", 120, DOUBLE, 0}, ParseCase{"fact 3*2", 720, DOUBLE, 0},
                                         ParseCase{"fact(", 1, DOUBLE, 0},
                                         ParseCase{"fact(171)", inf, DOUBLE, EXC_OVERFLOW}));

// abs and neg start a new outcome like every other function: they clear the
// register and record nothing, so the bits of their argument are gone.
INSTANTIATE_TEST_SUITE_P(SignFunctionsStartAfresh, ParserWhole,
                         testing::Values(ParseCase{"abs(1/0)", inf, FLT128, 0}, ParseCase{"neg(1/0)", -inf, FLT128, 0},
                                         ParseCase{"abs(-1/0)", inf, FLT128, 0},
                                         ParseCase{"neg fact(171)", -inf, DOUBLE, 0},
                                         ParseCase{"abs(1.2.3)", 1.2Q, FLT128, 0},
                                         ParseCase{"abs(1/3*3)", 1, DOUBLE, 0}));

// An unknown name yields 0 and swallows one argument without an error, and a literal directly
// behind it supplies the value, so foo(2)3 is 3. Names must match whole and in lower case.
// nroo(16,4) loses only its first argument; the comma is then left over and makes the text a
// syntax error.
INSTANTIATE_TEST_SUITE_P(UnknownNames, ParserWhole,
                         testing::Values(ParseCase{"foo(2)", 0, DOUBLE, 0}, ParseCase{"foo(2)+3", 3, DOUBLE, 0},
                                         ParseCase{"foo(2)3", 3, DOUBLE, 0}, ParseCase{"ABS(3)", 0, DOUBLE, 0},
                                         ParseCase{"absx(3)", 0, DOUBLE, 0},
                                         ParseCase{"nroo(16,4)", 0, DOUBLE, EXC_SYNTAX}));

// A missing operand counts as 0 and a missing closing parenthesis is forgiven, both without a bit
// in the register: 2+ is 2+0, and *3 is 0*3.
INSTANTIATE_TEST_SUITE_P(Incomplete, ParserWhole,
                         testing::Values(ParseCase{"2+", 2, DOUBLE, 0}, ParseCase{"*3", 0, DOUBLE, 0},
                                         ParseCase{"(1", 1, DOUBLE, 0}, ParseCase{"()", 0, DOUBLE, 0},
                                         ParseCase{"", 0, DOUBLE, 0}, ParseCase{" \t", 0, DOUBLE, 0}));

// Tokens left after the expression make the text a syntax error.
INSTANTIATE_TEST_SUITE_P(
    LeftOver, ParserWhole,
    testing::Values(ParseCase{"1 2", 0, DOUBLE, EXC_SYNTAX}, ParseCase{"2(3)", 0, DOUBLE, EXC_SYNTAX},
                    ParseCase{"1)", 0, DOUBLE, EXC_SYNTAX}, ParseCase{".5", 0, DOUBLE, EXC_SYNTAX},
                    ParseCase{"1,5", 0, DOUBLE, EXC_SYNTAX}, ParseCase{"pow(2,3,4)", 0, DOUBLE, EXC_SYNTAX},
                    ParseCase{"abs(2,3)", 0, DOUBLE, EXC_SYNTAX}, ParseCase{"2e5", 0, DOUBLE, EXC_SYNTAX},
                    ParseCase{"1/0 2", 0, DOUBLE, EXC_INVALID | EXC_OVERFLOW | EXC_SYNTAX},
                    ParseCase{"0/0)", 0, DOUBLE, EXC_INVALID | EXC_SYNTAX}));

// 0.5 is exact in double and stays DOUBLE, while 0.1 is not and comes back as FLT128. A literal
// with a second point is read up to that point and records EXC_SYNTAX, but an operation after it
// starts the register afresh, so 1.2.3+1 gives 2.2 with no bits.
INSTANTIATE_TEST_SUITE_P(Literals, ParserWhole,
                         testing::Values(ParseCase{"0.5", 0.5Q, DOUBLE, 0}, ParseCase{"0.1", 0.1Q, FLT128, 0},
                                         ParseCase{"1.2.3", 1.2Q, FLT128, EXC_SYNTAX},
                                         ParseCase{"1.2.3+1", 2.2Q, FLT128, 0}, ParseCase{"12.", 12, DOUBLE, 0}));

struct AcceptCase {
    std::string text;
    std::string wanted;
    bool accepted;
    // The current token after the call: the following one if the wanted text matched, otherwise
    // the same one as before.
    std::string tokenAfter;
};

void PrintTo(const AcceptCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" wanting \"" << c.wanted << '"';
}

// Shows the grammar's current token.
struct OpenParser : Parser {
    using Parser::Parser;
    using Parser::token;
};

class ParserAccept : public testing::TestWithParam<AcceptCase> {};

TEST_P(ParserAccept, ConsumesOnlyAnExactMatch)
{
    OpenParser accepting(GetParam().text);
    EXPECT_EQ(accepting.accept(GetParam().wanted), GetParam().accepted);
    EXPECT_EQ(accepting.token.text, GetParam().tokenAfter);

    // A second parser is needed because accept() may already have moved the first one on. expect()
    // must advance in exactly the same cases.
    OpenParser expecting(GetParam().text);
    expecting.expect(GetParam().wanted);
    EXPECT_EQ(expecting.token.text, GetParam().tokenAfter);
}

// The wanted text has to equal the whole token, so "ab" does not match "abs". The type of the
// token plays no part, as the number 1.5 shows.
INSTANTIATE_TEST_SUITE_P(Tokens, ParserAccept,
                         testing::Values(AcceptCase{"(1", "(", true, "1"}, AcceptCase{"(1", ")", false, "("},
                                         AcceptCase{"abs(", "ab", false, "abs"}, AcceptCase{"abs(", "abs", true, "("},
                                         AcceptCase{"1.5+", "1.5", true, "+"}));

// The constructor already loads the first token, so the grammar can look at it without a separate
// start call.
TEST(ParserConstruction, ReadsTheFirstToken)
{
    const OpenParser parser("  nroot(8)");
    EXPECT_EQ(parser.token.text, "nroot");
    EXPECT_EQ(parser.token.type, TokenType::NAME);
}

// Stopping at a token it cannot use is no error for parseExpression(); only parse() turns
// leftovers into EXC_SYNTAX, as it does for "1)".
TEST(ParserExpression, LeavesTheRestOfTheTextUnread)
{
    num_except = 0;
    OpenParser parser("2*3)+1");
    const Number value = parser.parseExpression();
    EXPECT_EQ(value.dbl, 6);
    EXPECT_EQ(parser.token.text, ")");
    EXPECT_EQ(num_except, 0);
}

// Texts nested `levels` deep in one of the ways the grammar recurses.
struct NestingCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    std::string (*build)(std::size_t levels);
    __float128 value;  // of the text nested maxNesting levels deep
    PREC mode;
};

std::string repeat(const std::string& piece, std::size_t times)
{
    std::string text;
    // Reserved in one go because some texts repeat their piece a million times.
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

class ParserNesting : public testing::TestWithParam<NestingCase> {};

TEST_P(ParserNesting, EvaluatesUpToTheBound)
{
    // The MinusSigns case expects 3, which an odd number of signs would turn into -3.
    static_assert(Parser::maxNesting % 2 == 0, "an even count of minus signs gives +3");
    const Number result = evaluate(GetParam().build(Parser::maxNesting));
    expectResult(result, {"", GetParam().value, GetParam().mode, 0});
}

// One level too many pins down the exact bound. A million levels would exhaust the call stack if
// the parser kept recursing and only reported the error afterwards.
TEST_P(ParserNesting, GivesUpCleanlyBeyondTheBound)
{
    for (std::size_t levels : {Parser::maxNesting + 1, std::size_t{1'000'000}}) {
        SCOPED_TRACE(levels);
        expectResult(evaluate(GetParam().build(levels)), {"", 0, DOUBLE, EXC_SYNTAX});
    }
}

// The operands are chosen so that depth does not change the result, as with 1^1 or fact(1). In the
// mixed case each "-(" adds two levels, so the number of pairs is rounded up: 5 levels give 3
// pairs, which keeps an odd count just past the bound from falling short of it. Its value of 3
// also needs an even number of pairs at maxNesting.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ParserNesting,
    testing::Values(
        NestingCase{"Parentheses", [](std::size_t n) { return repeat("(", n) + "1" + repeat(")", n); }, 1, DOUBLE},
        NestingCase{"MinusSigns", [](std::size_t n) { return repeat("-", n) + "3"; }, 3, FLT128},
        NestingCase{"Powers", [](std::size_t n) { return repeat("1^", n) + "1"; }, 1, FLT128},
        NestingCase{"AbsWithoutParentheses", [](std::size_t n) { return repeat("abs ", n) + "3"; }, 3, DOUBLE},
        NestingCase{"FactCalls", [](std::size_t n) { return repeat("fact(", n) + "1" + repeat(")", n); }, 1, DOUBLE},
        NestingCase{"PowCalls", [](std::size_t n) { return repeat("pow(", n) + "1" + repeat(",1)", n); }, 1, FLT128},
        NestingCase{"MixedSignsAndParentheses",
                    [](std::size_t n) { return repeat("-(", (n + 1) / 2) + "3" + repeat(")", (n + 1) / 2); }, 3,
                    FLT128}),
    test_support::CaseName());

// The levels around a nesting that is given up would still compute (here 1/0
// and a sum) and leave their own bits; none of that may reach the result.
TEST(ParserNestingBound, OverridesWhatTheEnclosingLevelsCompute)
{
    // Balanced and one level past the bound, so depth is the only thing wrong with it.
    const std::string deep = repeat("(", Parser::maxNesting) + "(1" + repeat(")", Parser::maxNesting + 1);
    for (const std::string& text : {"1/" + deep, deep + "+5", "fact(171)+" + deep, "2^" + deep + "^2"}) {
        SCOPED_TRACE(text.substr(0, 12));
        expectResult(evaluate(text), {"", 0, DOUBLE, EXC_SYNTAX});
    }
}

// A closed parenthesis must give its level back. This text opens a million of them but is never
// more than one deep, so a counter that only grew would reject it.
TEST(ParserNestingBound, CountsNestingNotLength)
{
    const std::string text = repeat("(1)+", 1'000'000) + "1";
    expectResult(evaluate(text), {"", 1'000'001, DOUBLE, 0});
}

}  // namespace
