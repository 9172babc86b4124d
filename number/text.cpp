// The text constructors.
#include "number/shortcuts/text_conversion.h"
#include "number/text_conversion.h"

namespace {

Number fromText(char const* text)
{
    Number number;
    if (convertTextShortcut(text, number))
        return number;
    return convertText(text);
}

}  // namespace

Number::Number(char const* text) : Number(fromText(text)) {}

Number::Number(std::string const& text) : Number(text.c_str()) {}
