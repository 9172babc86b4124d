#include "expression/tokenizer.h"

#include <cctype>

namespace {

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
bool isDigitOrPoint(unsigned char c)
{
    return isDigit(c) || c == '.';
}
bool isLetter(unsigned char c)
{
    return std::isalpha(c) != 0;
}
bool isSpace(unsigned char c)
{
    return std::isspace(c) != 0;
}

Token endOfInput()
{
    return {std::string(), TokenType::OPERATOR};
}

}  // namespace

Tokenizer::Tokenizer(const std::string& text) : input(text) {}

void Tokenizer::init(const std::string& text)
{
    // Assigning a string to itself keeps it, so init(input) restarts in place.
    input = text;
    pos = 0;
    lookahead = Token();
    current = Token();
}

void Tokenizer::skipwhitespace()
{
    while (pos < input.size() && isSpace(static_cast<unsigned char>(input[pos])))
        ++pos;
}

bool Tokenizer::isoper(char c) const
{
    static const std::string ops = "+-*/^(),";
    return ops.find(c) != std::string::npos;
}

// Length of the run of bytes starting at `pos` that satisfy `belongs`.
std::size_t Tokenizer::scanRun(bool (*belongs)(unsigned char)) const
{
    std::size_t end = pos;
    while (end < input.size() && belongs(static_cast<unsigned char>(input[end])))
        ++end;
    return end - pos;
}

Token Tokenizer::next()
{
    if (!lookahead.text.empty()) {
        current = lookahead;
        lookahead = Token();
        return current;
    }
    skipwhitespace();
    if (pos >= input.size())
        return endOfInput();

    const auto c = static_cast<unsigned char>(input[pos]);
    std::size_t length = 1;
    TokenType type = TokenType::OPERATOR;
    if (isDigit(c)) {
        length = scanRun(isDigitOrPoint);
        type = TokenType::NUMBER;
    } else if (isLetter(c)) {
        length = scanRun(isLetter);
        type = TokenType::NAME;
    }
    // Every other byte, operator character or not, is a token of its own.
    current = {input.substr(pos, length), type};
    pos += length;
    return current;
}

Token Tokenizer::peek()
{
    if (lookahead.text.empty())
        lookahead = next();
    return lookahead;
}
