// The text constructor of Number on arbitrary bytes, then toString of the result.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "checks.h"

using fuzz::require;

namespace {

// The text constructor only or-s these bits into the register.
constexpr int textBits = EXC_SYNTAX | EXC_INPUT_INF | EXC_NEG_INF;

struct Construction {
    Number value;
    int bits;
};

// The conversion rule, step by step with the C library's own conversions:
// what every faster way of reading a text has to agree with, bit for bit.
Construction referenceConstruction(const char* text)
{
    Construction c{Number(), 0};
    char* end = nullptr;
    errno = 0;
    const __float128 quad = strtoflt128(text, &end);
    if (errno != ERANGE) {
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

void checkFormatting(const Number& value)
{
    const Number before = value;
    const int reg = num_except;
    const std::string text = value.toString();
    require(fuzz::isTrimmedNumberText(text), "toString gives a decimal, inf or nan text");
    require(num_except == reg, "toString leaves the register alone");
    require(fuzz::sameValue(value, before), "toString leaves the number alone");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    num_except = 0;
    const Number fromChars(bytes.c_str());
    const int reg = num_except;
    require(fuzz::registerIsClean(reg), "register holds only bits 0x02 to 0x40");
    require((reg & ~textBits) == 0, "the text constructor sets only 0x04, 0x08 and 0x10");
    require(fuzz::modeIsValid(fromChars.prec), "mode is FLT128 or DOUBLE");

    // The std::string form reads up to the first NUL and only adds bits.
    num_except = EXC_UNDERFLOW;
    const Number fromString(bytes);
    require(num_except == (EXC_UNDERFLOW | reg), "the std::string form or-s the same bits");
    require(fuzz::sameValue(fromChars, fromString), "both text forms give the same number");

    const Construction reference = referenceConstruction(bytes.c_str());
    require(fuzz::sameValue(fromChars, reference.value), "value and mode follow the conversion rule");
    require(reg == reference.bits, "register bits follow the conversion rule");

    checkFormatting(fromChars);
    return 0;
}
