// The text constructor for a text that lies inside a larger buffer, such as a
// token inside the data file it comes from: no copy, no terminating NUL.
#pragma once

#include <string_view>

#include "number/number.h"

// Stores into `out` the Number that Number(const char*) gives for the same
// characters, up to a NUL among them, and or-s the same bits into num_except.
// `buffer` holds `text` and may be read in full: the common texts are read in
// place with loads that may reach into the bytes of `buffer` ahead of the
// text. Every other text is converted by the general code, once.
void convertTextInBuffer(std::string_view text, std::string_view buffer, Number& out);
