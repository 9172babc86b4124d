// Random number texts of every shape, and the checks that the text
// constructor and its shortcut agree with the general conversion.
#pragma once

#include <random>
#include <span>
#include <string>

#include "number/internal/binary_format.h"

enum class TextShape {
    integer,         // up to 22 digits, sometimes with leading zeros
    signedInteger,   // the same behind a - or +
    shortDecimal,    // up to 7 and 6 digits around the point
    longDecimal,     // 20 to 37 significant digits, leading and trailing zeros
    binaryFraction,  // q / 2^j written out exactly: exact in double
    scaledInteger,   // up to 19 digits of every bit width, 1 to 30 behind the point
    printedDouble,   // on or right next to a double
    exponent,        // up to 36 digits of every bit width with e or E and exponents -70 to 70
    zero,            // signed zeros, with points and exponents
    decorated,       // blanks, hexadecimal, words, junk, huge exponents
    wideExponent,    // up to 38 digits with exponents across and beyond the binary128 range
    longDigits,      // 39 to 90 significant digits, with runs of zeros and an optional exponent
    nearHalfway,     // on, just above and just below the half way points and values of binary128
    writtenDouble,   // doubles of every exponent written out to 16 up to all of their digits
};

std::span<const TextShape> allTextShapes();
const char* nameOf(TextShape shape);

std::string randomText(TextShape shape, std::mt19937_64& random);

// A text of a shape drawn at random.
std::string randomNumberText(std::mt19937_64& random);

// odd * 2^j for an odd number of 114 bits, a half way point between two
// binary128 values, or of 113 bits, a value of binary128, written out in
// scientific notation: exactly, cut after `amount` digits (30 at least: just
// below), with `amount` zeros and a 1 behind it (just above), or with its last
// digit one lower and `amount` nines behind it (at least one: just below).
enum class NearHalfway {
    exact,
    cut,
    above,
    below
};
std::string nearHalfwayText(number_internal::UInt128 odd, int j, NearHalfway variant, int amount);

// Compares Number(text) with the general conversion, both fields bit for bit,
// the mode and the register bits; and the shortcut, given the characters of
// the text followed by more digits in memory, where it takes the text, and
// whether the shortcut takes it alike on a view, inside a file and as a
// NUL-terminated text. Returns an empty string when all agree, otherwise a
// description of the difference.
std::string conversionMismatch(const std::string& text);

// Whether the shortcut takes the text rather than leaving it to the general conversion.
bool shortcutTakes(const std::string& text);
