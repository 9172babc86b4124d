// Random number texts of every shape, and the check that the text constructor
// (with its shortcut for short decimals) agrees with the general conversion.
#pragma once

#include <random>
#include <string>

// A text drawn from a mix of shapes: integers, short and long decimals,
// binary fractions, printed doubles, and texts with signs, blanks, exponents,
// hexadecimal digits, words and junk.
std::string randomNumberText(std::mt19937_64& random);

// Compares Number(text) with the general conversion: both fields bit for bit,
// the mode and the register bits. Returns an empty string when they agree,
// otherwise a description of the difference.
std::string conversionMismatch(std::string const& text);
