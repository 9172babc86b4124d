// Parser: evaluates an infix expression while reading it, by recursive
// descent over the tokens of its Tokenizer base, with Number arithmetic.
//
// Malformed input is never rejected: each construct that cannot be completed
// is finished by a fixed fallback (a missing operand is zero, a missing ")",
// "(" or "," is passed over). Two faults are reported, as EXC_SYNTAX in
// num_except with a double zero result: tokens left over after the
// expression, and nesting deeper than maxNesting. All other bits come from the
// Number operations and literals: each operation starts the register afresh.
#pragma once

#include <cstddef>
#include <string>

#include "expression/functions.h"
#include "expression/tokenizer.h"
#include "number/number.h"

class Parser : public Tokenizer {
public:
    // Each "(", unary "-", "^" and function call nests one level of recursion;
    // beyond this many levels the evaluation stops. Real expressions come
    // nowhere near it, and at the bound even the deepest kind of nesting (calls
    // of two arguments) takes about 0.6 MiB, and under a quarter of an 8 MiB
    // stack with the larger frames of a sanitizer build.
    static constexpr std::size_t maxNesting = 1000;

    explicit Parser(const std::string& text);

    Number parse();

    // Out of line, so that its Token temporary is not part of every frame.
    [[gnu::noinline]] void nextToken();
    bool accept(const std::string& s);
    void expect(const std::string& s);

    Number parseExpression();
    Number parseAddSub();
    Number parseMulDiv();
    Number parsePow();
    Number parseUnary();
    Number parsePrimary();

protected:
    Token token;  // first token not yet consumed by the grammar

private:
    class Nesting;

    // The grammar recurses once per level of nesting, and a frame holds the
    // locals of every branch of its function. So the branches that hold
    // values of their own stay out of line: a deep text then pays per level
    // only for the branch it takes.
    [[gnu::noinline]] Number parseExponentOf(const Number& base);
    [[gnu::noinline]] Number parseNegation();
    [[gnu::noinline]] Number parseParenthesised();
    [[gnu::noinline]] Number parseLiteral();
    [[gnu::noinline]] Number parseCall();
    // The routine stays a reference into the function table: one pointer kept
    // over the recursion for the arguments instead of a two-word member pointer.
    [[gnu::noinline]] Number parseArguments(const OneArgumentRoutine& routine);
    [[gnu::noinline]] Number parseArguments(const TwoArgumentRoutine& routine);
    [[gnu::noinline]] Number parseDroppedArgument();
    bool is(const char* text) const { return token.text == text; }

    std::size_t depth = 0;
    bool tooDeep = false;  // once set, the result is forced to a syntax error
};
