// The shortcut in front of the general text conversion, in three stages:
// the scan of the text into a decimal (decimal_text_scan.h), and the choice
// of the route that builds its binary128 value and the storing of the Number
// (conversion_result.h); a short token inside a file is read from one 8- or
// 16-byte load instead of the scan (window_reader.h), and one in scientific
// notation of up to 19 digits from two (scientific_of_nineteen_digits.h).
#include "number/shortcuts/text_conversion.h"

#include <string_view>

#include "number/internal/text_conversion.h"
#include "number/shortcuts/conversion_result.h"
#include "number/shortcuts/decimal_text_scan.h"
#include "number/shortcuts/enabled.h"
#include "number/shortcuts/scientific_of_nineteen_digits.h"
#include "number/shortcuts/window_reader.h"
#include "number/text_in_buffer.h"

namespace number_internal {

namespace {

// Scientific notation inside a file, and every text that the window does not
// take. Out of line, so that the window's decimals keep a path that saves and
// restores as few registers as before: inline, the rung took one more for
// every text, 2-4 % of the time of a file of decimals.
[[gnu::noinline]] bool convertScientificOrOtherwise(std::string_view text, const char* readable, Number& out)
{
    if (convertScientificOfNineteenDigits(text, readable, out))
        return true;
    return convertTextShortcut(text, out);
}

// Every other text inside a file. Out of line, so that the short integers
// take a path that saves and restores no registers. At the start of a cache
// line, where it stood before the function above came in front of it: 32
// bytes further on, the same instructions took 2-3 % longer on decimals.
[[gnu::noinline, gnu::aligned(64)]] bool convertInWindowOrOtherwise(std::string_view text, std::string_view readable,
                                                                    Number& out)
{
    auto [begin, end, negative] = withoutSign(text);
    long length = end - begin;
    if (length >= 1 && length <= windowSize && end - readable.data() >= windowSize) {
        if (convertWindow(begin, end, negative, out))
            return true;
    }
    return convertScientificOrOtherwise(text, readable.data(), out);
}

}  // namespace

bool convertTextShortcut(std::string_view text, Number& out)
{
    if constexpr (!shortcutsEnabled)
        return false;
    return convert(text.data(), EndPosition{text.data() + text.size()}, out);
}

bool convertTextShortcut(std::string_view text, std::string_view readable, Number& out)
{
    if constexpr (!shortcutsEnabled)
        return false;
    const char* end = text.data() + text.size();
    if (end - readable.data() >= 8 && !text.empty() && convertShortInteger(text.data(), end, out))
        return true;
    return convertInWindowOrOtherwise(text, readable, out);
}

bool convertTextShortcut(const char* text, Number& out)
{
    if constexpr (!shortcutsEnabled)
        return false;
    return convert(text, EndNul{}, out);
}

}  // namespace number_internal

// The entry point of the face for a token inside a file, defined here rather
// than inline in its header, so that what includes the header sees nothing of
// number's insides, and here rather than in a file of its own, so that the
// shortcut it calls first is inlined into it: the call through one more
// function cost eleven instructions a text, 6 % of the profiler's
// instructions over a million integers (callgrind).
void convertTextInBuffer(std::string_view text, std::string_view buffer, Number& out)
{
    if (!number_internal::convertTextShortcut(text, buffer, out))
        out = number_internal::convertText(text);
}
