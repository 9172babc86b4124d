// A rung of the text shortcut for a token inside a file in scientific
// notation of up to 19 digits, such as 6.02e23, -4.183920e+127 or 1E-5, as
// measurements and programs' output write numbers: read from two 16-byte
// loads instead of the scan of decimal_text_scan.h, and multiplied by the top
// 128 bits of the power of ten in two 64-bit products, for every exponent,
// where the scan's routes take exact integer arithmetic (decimal_to_quad.h)
// or the 192-bit product (wide_decimal_to_quad.h).
//
// convertScientificOfNineteenDigits(text, readable, out) takes a text of an
// optional sign, digits with at most one point among them, at most 16 before
// the point, 16 after it and 19 in all, at least one digit, then e or E, an
// optional sign and one to four exponent digits, with 32 bytes of `readable`
// up to the text's end and 16 before its first digit or point. It stores the
// Number that the general conversion gives for the text (through
// conversion_result.h) and returns true; for every other text, and where it
// declines (see scientificToQuadBits), it returns false and leaves `out`
// alone. It takes only texts that the scan and its routes take, so that the
// shortcut takes the same texts in a file as on a view.
#pragma once

#include <string_view>

#include "number/number.h"

namespace number_internal {

bool convertScientificOfNineteenDigits(std::string_view text, std::string_view readable, Number& out);

// The rung, and where it declines the other routes of the shortcut, as
// convertTextShortcut(text, out) takes a text. Defined beside the rung, so
// that it is inlined there, and out of text_conversion.cpp, whose code for
// the window's decimals stays where it was: with the rung's code among it,
// the same instructions took 1-4 % longer.
bool convertScientificOrOtherwise(std::string_view text, std::string_view readable, Number& out);

}  // namespace number_internal
