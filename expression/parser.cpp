#include "expression/parser.h"

#include <utility>
#include <variant>

namespace {

// The punctuation that the grammar consumes when it is there and passes over
// when it is missing. Kept as constants so that no call builds a string.
const std::string openingParenthesis = "(";
const std::string closingParenthesis = ")";
const std::string argumentComma = ",";

// The operations of the binary levels. Out of line, their temporaries are on
// the stack only while they run, not during the recursion for the operands.
[[gnu::noinline]] void addOrSubtract(Number& left, bool plus, Number& right)
{
    left = plus ? left + right : left - right;
}

[[gnu::noinline]] void multiplyOrDivide(Number& left, bool times, Number& right)
{
    left = times ? left * right : left / right;
}

[[gnu::noinline]] Number negated(Number&& operand)
{
    // A binary128 zero on the left makes every negated value binary128.
    return Number(__float128(0)) - std::move(operand);
}

}  // namespace

// Counts one level of nesting for as long as it lives. When the bound is
// crossed it marks the parser as too deep and moves `token` to the end of the
// input, so that every enclosing level finds nothing more to read and unwinds
// at once instead of nesting again on the rest of the text.
class Parser::Nesting {
public:
    explicit Nesting(Parser& parser) : parser(parser)
    {
        if (++parser.depth > maxNesting && !parser.tooDeep) {
            parser.tooDeep = true;
            parser.token = {std::string(), TokenType::OPERATOR};
        }
    }
    ~Nesting() { --parser.depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

    bool refused() const { return parser.tooDeep; }

private:
    Parser& parser;
};

Parser::Parser(const std::string& text) : Tokenizer(text)
{
    nextToken();
}

Number Parser::parse()
{
    Number value = parseAddSub();
    if (tooDeep) {
        // The enclosing levels still computed on their way out; none of
        // their outcome belongs to an evaluation that was abandoned.
        num_except = EXC_SYNTAX;
        return Number(0.0);
    }
    if (!token.text.empty()) {
        // Left-over tokens mean the text was not one whole expression; a bare
        // zero would look like an answer.
        num_except |= EXC_SYNTAX;
        return Number(0.0);
    }
    return value;
}

void Parser::nextToken()
{
    token = next();
}

bool Parser::accept(const std::string& s)
{
    if (token.text != s)
        return false;
    nextToken();
    return true;
}

void Parser::expect(const std::string& s)
{
    accept(s);
}

Number Parser::parseExpression()
{
    return parseAddSub();
}

Number Parser::parseAddSub()
{
    Number left = parseMulDiv();
    while (is("+") || is("-")) {
        const bool plus = is("+");
        nextToken();
        Number right = parseMulDiv();
        addOrSubtract(left, plus, right);
    }
    return left;
}

Number Parser::parseMulDiv()
{
    Number left = parsePow();
    while (is("*") || is("/")) {
        const bool times = is("*");
        nextToken();
        Number right = parsePow();
        multiplyOrDivide(left, times, right);
    }
    return left;
}

Number Parser::parsePow()
{
    const Number base = parseUnary();
    if (!is("^"))
        return base;
    return parseExponentOf(base);
}

Number Parser::parseExponentOf(const Number& base)
{
    Nesting nesting(*this);
    if (nesting.refused())
        return Number();
    nextToken();
    return base.pow(parsePow());
}

Number Parser::parseUnary()
{
    while (is("+"))
        nextToken();
    if (is("-"))
        return parseNegation();
    if (token.type == TokenType::NAME)
        return parseCall();
    return parsePrimary();
}

Number Parser::parseNegation()
{
    Nesting nesting(*this);
    if (nesting.refused())
        return Number();
    nextToken();
    return negated(parseUnary());
}

Number Parser::parsePrimary()
{
    if (is("("))
        return parseParenthesised();
    if (token.type == TokenType::NUMBER)
        return parseLiteral();
    // A missing operand: the token in its place is left for the caller.
    return Number();
}

Number Parser::parseParenthesised()
{
    Nesting nesting(*this);
    if (nesting.refused())
        return Number();
    nextToken();
    Number value = parseAddSub();
    expect(closingParenthesis);
    return value;
}

Number Parser::parseLiteral()
{
    Number value(token.text);
    nextToken();
    return value;
}

// A function call; its parentheses and the comma between two arguments may be
// left out, and each argument is a whole sum.
Number Parser::parseCall()
{
    Nesting nesting(*this);
    if (nesting.refused())
        return Number();
    const Function* function = functionNamed(token.text);
    nextToken();
    expect(openingParenthesis);
    if (function == nullptr)
        return parseDroppedArgument();
    if (const auto* routine = std::get_if<OneArgumentRoutine>(&function->routine))
        return parseArguments(*routine);
    return parseArguments(std::get<TwoArgumentRoutine>(function->routine));
}

Number Parser::parseArguments(const OneArgumentRoutine& routine)
{
    const Number x = parseAddSub();
    expect(closingParenthesis);
    return (x.*routine)();
}

Number Parser::parseArguments(const TwoArgumentRoutine& routine)
{
    const Number x = parseAddSub();
    expect(argumentComma);
    const Number n = parseAddSub();
    expect(closingParenthesis);
    return (x.*routine)(n);
}

// An unknown name loses its argument; reading goes on after it.
Number Parser::parseDroppedArgument()
{
    parseAddSub();
    expect(closingParenthesis);
    return parsePrimary();
}
