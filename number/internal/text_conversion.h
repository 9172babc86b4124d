// The general conversion of a number text, behind the text constructors.
// A faster conversion for common texts may sit in front of it, as long as it
// gives the same Number and the same register bits.
#pragma once

#include <string_view>

#include "number/number.h"

namespace number_internal {

// strtoflt128 syntax; or-s EXC_SYNTAX, EXC_INPUT_INF or EXC_NEG_INF into
// num_except and never clears it.
Number convertText(const char* text);

// The same for the characters of a view, which needs no NUL after them; a
// NUL among them ends the text, as it would end a C string.
Number convertText(std::string_view text);

}  // namespace number_internal
