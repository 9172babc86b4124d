// Splitting an input file into number texts, token for token as the C
// library's "%63s" conversion would read them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// "%63s" stores at most 63 characters into its 64-byte buffer; a longer run of
// non-blank characters continues as the next token.
inline constexpr std::size_t maxTokenLength = 63;

// The token list as views into the text of the whole file: half the size of
// a list of strings, and no copying of the texts.
using TokenViews = std::vector<std::string_view>;

// The tokens of `text` in order: runs of characters other than C-locale white
// space, cut into pieces of at most maxTokenLength characters. Like the
// conversion's NUL-terminated buffer, a piece ends at its first NUL byte.
// The views point into `text`.
TokenViews splitTokenViews(std::string_view text);

// The same tokens as strings of their own.
std::vector<std::string> splitTokens(std::string_view text);

// Reads `file` from its current position to the end into `contents`.
// Returns false on a read error, with errno telling why.
bool readAll(std::FILE* file, std::string& contents);
