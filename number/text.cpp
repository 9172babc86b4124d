// The text constructors.
#include "number/text_conversion.h"

Number::Number(char const* text) : Number(convertText(text)) {}

Number::Number(std::string const& text) : Number(text.c_str()) {}
