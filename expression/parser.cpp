#include "expression/parser.h"

#include <utility>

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
        left = plus ? left + right : left - right;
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
        left = times ? left * right : left / right;
    }
    return left;
}

Number Parser::parsePow()
{
    Number base = parseUnary();
    if (!is("^"))
        return base;
    Nesting nesting(*this);
    if (nesting.refused())
        return Number();
    nextToken();
    Number exponent = parsePow();
    return base.pow(exponent);
}

Number Parser::parseUnary()
{
    while (is("+"))
        nextToken();
    if (is("-")) {
        Nesting nesting(*this);
        if (nesting.refused())
            return Number();
        nextToken();
        return Number(__float128(0)) - parseUnary();
    }
    if (token.type == TokenType::NAME)
        return parseCall();
    return parsePrimary();
}

Number Parser::parsePrimary()
{
    if (is("(")) {
        Nesting nesting(*this);
        if (nesting.refused())
            return Number();
        nextToken();
        Number value = parseAddSub();
        expect(")");
        return value;
    }
    if (token.type == TokenType::NUMBER) {
        Number value(token.text);
        nextToken();
        return value;
    }
    // A missing operand: the token in its place is left for the caller.
    return Number();
}

// A function call; its parentheses and the comma between two arguments may be
// left out, and each argument is a whole sum.
Number Parser::parseCall()
{
    Nesting nesting(*this);
    if (nesting.refused())
        return Number();
    const std::string name = token.text;
    nextToken();
    expect("(");
    return applyFunction(name);
}

Number Parser::applyFunction(const std::string& name)
{
    if (name == "nroot" || name == "pow") {
        Number x = parseAddSub();
        expect(",");
        Number n = parseAddSub();
        expect(")");
        return name == "pow" ? x.pow(n) : x.root(n);
    }
    Number a = parseAddSub();
    expect(")");
    if (name == "abs")
        return a.abs();
    if (name == "neg")
        return a.negate();
    if (name == "fact")
        return a.factorial();
    // An unknown name loses its argument; reading goes on after it.
    return parsePrimary();
}
