// The text constructor of Number on arbitrary bytes, then toString of the
// result; and the conversion shortcut, on the terminated text and on the bytes
// in a buffer of their exact size, against the conversion rule. The same for a
// text at or next to a half way point of binary128 that the bytes describe.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "number/internal/binary_format.h"
#include "number/internal/text_ladder.h"
#include "number/text_in_buffer.h"
#include "reference/checks.h"
#include "reference/text_shapes.h"

using namespace number_internal;

using checks::require;

namespace {

// The text constructor only or-s these bits into the register.
constexpr int textBits = EXC_SYNTAX | EXC_INPUT_INF | EXC_NEG_INF;

struct Construction {
    Number value;
    int bits;
};

// The conversion rule, step by step with the C library's own conversions:
// what every faster way of reading a text has to agree with, bit for bit.
// strtoflt128 gives some texts beyond the largest binary128 number an
// infinity or a NaN without ERANGE. glibc's long double shares binary128's
// exponent range, so where its conversion of the same text is finite or out
// of range, the infinity or NaN is such an overflow, not the word inf or nan.
bool isMissedOverflow(const char* text, __float128 quad)
{
    if (finiteq(quad))
        return false;
    errno = 0;
    const long double wide = std::strtold(text, nullptr);
    return errno == ERANGE || std::isfinite(wide);
}

Construction referenceConstruction(const char* text)
{
    Construction c{Number(), 0};
    char* end = nullptr;
    errno = 0;
    const __float128 quad = strtoflt128(text, &end);
    if (errno != ERANGE && !isMissedOverflow(text, quad)) {
        if (*end != '\0')
            c.bits |= EXC_SYNTAX;
        const double nearest = static_cast<double>(quad);
        c.value = static_cast<__float128>(nearest) == quad ? Number(nearest) : Number(quad);
        return c;
    }
    if (isinfq(quad))
        c.bits |= signbitq(quad) ? EXC_NEG_INF : EXC_INPUT_INF;
    errno = 0;
    const double dbl = std::strtod(text, nullptr);
    c.bits |= dbl == HUGE_VAL ? EXC_INPUT_INF : EXC_NEG_INF;
    c.value = Number(dbl);
    return c;
}

// Where the shortcut takes a text it must give what the rule gives, and the
// rule must set no bit for it; it never writes the register.
void checkShortcut(bool taken, const Number& value, const Construction& reference, const char* form)
{
    if (!taken)
        return;
    require(num_except == 0, form);
    require(reference.bits == 0, form);
    require(checks::sameValue(value, reference.value), form);
}

void checkShortcuts(const std::uint8_t* data, std::size_t size, const std::string& bytes, const Construction& reference)
{
    num_except = 0;
    Number terminated;
    checkShortcut(convertTextShortcut(bytes.c_str(), terminated), terminated, reference,
                  "the shortcut on the terminated text follows the conversion rule");

    // No NUL and nothing readable behind the last byte: a read past the
    // view's end shows under AddressSanitizer. A view that the shortcut takes
    // holds no NUL, so the rule on the terminated text is its reference.
    auto exact = std::make_unique<char[]>(size);
    std::copy(data, data + size, exact.get());
    Number viewed;
    const bool viewTaken = convertTextShortcut(std::string_view(exact.get(), size), viewed);
    checkShortcut(viewTaken, viewed, reference, "the shortcut on a view follows the conversion rule");

    // A token inside a file, with 0 to 32 digits of the file before it and
    // the file's end right behind it: the shortcut may read the file around
    // the token, up to 32 bytes back from its end, and nothing beyond it.
    const std::size_t before = size == 0 ? 0 : data[0] % 33;
    auto file = std::make_unique<char[]>(before + size);
    std::fill(file.get(), file.get() + before, '7');
    std::copy(data, data + size, file.get() + before);
    Number inFile;
    const bool inFileTaken = convertTextShortcut(std::string_view(file.get() + before, size),
                                                 std::string_view(file.get(), before + size), inFile);
    require(inFileTaken == viewTaken, "the shortcut inside a file takes the texts it takes on a view");
    checkShortcut(inFileTaken, inFile, reference, "the shortcut inside a file follows the conversion rule");

    // The entry point for a text inside a buffer gives what the rule gives,
    // with its bits, for every text: the shortcut's or the general code's.
    num_except = 0;
    Number inBuffer;
    convertTextInBuffer(std::string_view(file.get() + before, size), std::string_view(file.get(), before + size),
                        inBuffer);
    require(num_except == reference.bits, "a text inside a buffer sets the bits of the conversion rule");
    require(checks::sameValue(inBuffer, reference.value), "a text inside a buffer follows the conversion rule");
}

void checkFormatting(const Number& value)
{
    const Number before = value;
    const int reg = num_except;
    const std::string text = value.toString();
    require(checks::isTrimmedNumberText(text), "toString gives a decimal, inf or nan text");
    require(num_except == reg, "toString leaves the register alone");
    require(checks::sameValue(value, before), "toString leaves the number alone");
}

void checkText(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    num_except = 0;
    const Number fromChars(bytes.c_str());
    const int reg = num_except;
    require(checks::registerIsClean(reg), "register holds only bits 0x02 to 0x40");
    require((reg & ~textBits) == 0, "the text constructor sets only 0x04, 0x08 and 0x10");
    require(checks::modeIsValid(fromChars.prec), "mode is FLT128 or DOUBLE");

    // The std::string form reads up to the first NUL and only adds bits.
    num_except = EXC_UNDERFLOW;
    const Number fromString(bytes);
    require(num_except == (EXC_UNDERFLOW | reg), "the std::string form or-s the same bits");
    require(checks::sameValue(fromChars, fromString), "both text forms give the same number");

    const Construction reference = referenceConstruction(bytes.c_str());
    require(checks::sameValue(fromChars, reference.value), "value and mode follow the conversion rule");
    require(reg == reference.bits, "register bits follow the conversion rule");

    checkShortcuts(data, size, bytes, reference);
    checkFormatting(fromChars);
}

// Texts that arbitrary bytes almost never spell: a half way point between two
// binary128 values, or a value of binary128, written out exactly or next to
// it, from the first 20 bytes: the odd significand, its width and the sign,
// the power of two, the kind of neighbour and how far it lies.
constexpr std::size_t halfwayDescription = 20;

std::string nearHalfwayTextOf(const std::uint8_t* data)
{
    UInt128 odd = 0;
    std::memcpy(&odd, data, 15);
    const int bits = QuadFormat::significandBits + (data[15] & 1);
    const UInt128 top = static_cast<UInt128>(1) << (bits - 1);
    odd = (odd & (top - 1)) | top | 1;
    const int j = (data[16] | data[17] << 8) % 511 - 180;
    const auto variant = static_cast<NearHalfway>(data[18] % 4);
    std::string text = (data[15] & 2) != 0 ? "-" : "";
    return text + nearHalfwayText(odd, j, variant, data[19]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkText(data, size);
    if (size >= halfwayDescription) {
        const std::string text = nearHalfwayTextOf(data);
        checkText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    return 0;
}
