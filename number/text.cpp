// The text constructors.
#include "number/internal/text_conversion.h"
#include "number/shortcuts/text_conversion.h"

using namespace number_internal;

namespace {

Number fromText(const char* text)
{
    Number number;
    if (convertTextShortcut(text, number))
        return number;
    // Takes what the shortcut declines, such as inf or malformed text.
    return convertText(text);
}

}  // namespace

Number::Number(const char* text) : Number(fromText(text)) {}

// A NUL inside the string ends the text there, unreported.
Number::Number(const std::string& text) : Number(text.c_str()) {}
