// A shortcut in front of the general text conversion (number/text_conversion.h)
// for the texts that data files are mostly made of: decimals with an optional
// sign and exponent, such as 42, -0.5, 123.456 or 6.02e23.
#pragma once

#include <string_view>

#include "number/number.h"

// For a text of the form [+-]digits[.digits][(e|E)[+-]digits], with at least
// one digit before the exponent, at most 34 significant digits (trailing
// zeros beyond them do not count) and a value of 0 or between about 1e-54
// and 1e89, stores into `out` exactly the Number that convertText gives for
// the same characters (both fields, the mode) and returns true; such a text
// sets no register bit. Returns false for every other text, leaving `out`
// alone. The text needs no terminating NUL; one inside it makes it another text.
bool convertTextShortcut(std::string_view text, Number& out);

// The same for a text that lies inside `readable`, memory that may be read
// in full, such as a token inside the file it comes from: a short text then
// takes one 8- or 16-byte load, which may reach into the bytes of `readable`
// ahead of it, instead of a loop over its characters. Takes the same texts.
bool convertTextShortcut(std::string_view text, std::string_view readable, Number& out);

// The same for a NUL-terminated text.
bool convertTextShortcut(const char* text, Number& out);
