// Tokenizer: splits the UTF-8 bytes of an expression into names, number
// literals and one-byte tokens, with one token of look-ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class TokenType : std::int32_t {
    NAME = 0,      // a run of letters; also the type of an empty default token
    NUMBER = 1,    // a run of digits and points that starts with a digit
    OPERATOR = 2,  // any other single byte, and the end of the input
};

// The end of the input is an OPERATOR token with empty text; no token read
// from the input is empty.
struct Token {
    std::string text;
    TokenType type = TokenType::NAME;
};

class Tokenizer {
public:
    explicit Tokenizer(const std::string& text);

    // Restarts over another text, exactly as a new tokenizer would start.
    void init(const std::string& text);

    void skipwhitespace();
    bool isoper(char c) const;

    Token next();
    Token peek();

protected:
    std::size_t pos = 0;  // first byte of `input` not yet scanned
    Token current;        // the token most recently delivered by next()
    Token lookahead;      // read by peek(), not yet delivered; empty text means empty
    std::string input;

private:
    std::size_t scanRun(bool (*belongs)(unsigned char)) const;
};
