// The text constructors.
#include "number/shortcuts/text_conversion.h"
#include "number/text_conversion.h"

namespace {

Number fromText(const char* text)
{
    Number number;
    if (convertTextShortcut(text, number))
        return number;
    return convertText(text);
}

}  // namespace

Number::Number(const char* text) : Number(fromText(text)) {}

Number::Number(const std::string& text) : Number(text.c_str()) {}
