// A shortcut in front of the general text conversion for the texts that data
// files are mostly made of: short unsigned decimals such as 42 or 123.456.
#pragma once

#include "number/number.h"

// For a text of decimal digits with at most one point, at most 19 significant
// digits and at most 48 digits behind the point, stores into `out` exactly the
// Number that convertText gives (both fields, the mode) and returns true; such
// a text sets no register bit. Returns false for every other text, leaving
// `out` alone.
bool convertShortDecimal(char const* text, Number& out);
