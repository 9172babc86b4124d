// Random number texts of every shape, and the checks that the text
// constructor and its shortcut agree with the general conversion.
#pragma once

#include <random>
#include <span>
#include <string>

#include "number/internal/binary_format.h"

// A shape of number text: its name and a generator of random texts of it.
struct TextShape {
    const char* name;
    std::string (*make)(std::mt19937_64& random);
};

// Every shape, in one table: a shape added there is taken by every check.
std::span<const TextShape> allTextShapes();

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
