// The rungs of the text ladder (number/text.cpp) as one call, without the
// general conversion (number/internal/text_conversion.h) at its bottom: the
// shortcuts for the texts that data files are mostly made of, decimals with
// an optional sign and exponent, such as 42, -0.5, 123.456 or 6.02e23. For
// the checks that hold them to the general conversion.
#pragma once

#include <string_view>

#include "number/number.h"

namespace number_internal {

// For a text of the form [+-]digits[.digits][(e|E)[+-]digits], with at least
// one digit before the exponent, an exponent below 100000 in magnitude and a
// value of 0 or of a magnitude from just above 2^-16381 (about 6.7e-4932) to
// below 2^16383 (about 5.9e4931), stores into `out` exactly the Number that
// convertText gives for the same characters (both fields, the mode) and
// returns true; such a text sets no register bit. The digits may be any
// number: up to 38 significant ones give the value, and of a longer text the
// first 38 and whether the others are all zeros.
// Returns false, leaving `out` alone, for every other text; for a value of
// more than 34 digits, or whose digits read as an integer are scaled by a
// power of ten outside 10^-54 to 10^55, that lies within 2^-77 units in the
// last place (2^-14 to 2^-9 for more than 38 digits) of the half way point
// between two binary128 values, which those digits and 192 bits of the power
// of ten cannot tell apart from it, exact halves such as
// 5192296858534827628530496329220096.5 among them, except with at most 38
// digits and a power from 10^0 to 10^82, which is exact; and for a value
// below 2^-1022 whose nearest binary128 value may be a subnormal double.
// The text needs no terminating NUL; one inside it makes it another text.
bool convertTextShortcut(std::string_view text, Number& out);

// The same for a text that lies inside `readable`, memory that may be read
// in full, such as a token inside the file it comes from: a short text then
// takes one 8- or 16-byte load, which may reach into the bytes of `readable`
// ahead of it, instead of a loop over its characters. Takes the same texts;
// the overload above reads a view as lying inside itself.
bool convertTextShortcut(std::string_view text, std::string_view readable, Number& out);

// The same for a NUL-terminated text.
bool convertTextShortcut(const char* text, Number& out);

}  // namespace number_internal
