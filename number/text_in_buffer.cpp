#include "number/text_in_buffer.h"

#include "number/internal/text_conversion.h"
#include "number/shortcuts/text_conversion.h"

void convertTextInBuffer(std::string_view text, std::string_view buffer, Number& out)
{
    if (!number_internal::convertTextShortcut(text, buffer, out))
        out = number_internal::convertText(text);
}
