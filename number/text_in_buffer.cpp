#include "number/text_in_buffer.h"

#include "number/internal/text_conversion.h"
#include "number/shortcuts/text_conversion.h"

// Here rather than inline in the header, so that what includes the header
// sees nothing of number's insides. The call it adds costs eleven
// instructions a text: 1 to 7 % of a conversion in text_conversion_bench's
// in-file cases, about 1 % of the profiler's whole run over ten million integers.
void convertTextInBuffer(std::string_view text, std::string_view buffer, Number& out)
{
    if (!number_internal::convertTextShortcut(text, buffer, out))
        out = number_internal::convertText(text);
}
