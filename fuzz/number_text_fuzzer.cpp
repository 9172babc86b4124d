// The text constructor of Number on arbitrary bytes, then toString of the result.
#include <cstddef>
#include <cstdint>
#include <string>

#include "checks.h"

using fuzz::require;

namespace {

// The text constructor only or-s these bits into the register.
constexpr int textBits = EXC_SYNTAX | EXC_INPUT_INF | EXC_NEG_INF;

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

    checkFormatting(fromChars);
    return 0;
}
