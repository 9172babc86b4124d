// The expression parser on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "expression/parser.h"
#include "reference/checks.h"

using checks::require;

namespace {

struct Evaluation {
    Number value;
    int reg;
};

Evaluation evaluate(const std::string& text)
{
    num_except = 0;
    Parser parser(text);
    const Number value = parser.parse();
    return {value, num_except};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const Evaluation first = evaluate(text);
    require(checks::registerIsClean(first.reg), "register holds only bits 0x02 to 0x40");
    require(checks::modeIsValid(first.value.prec), "mode is FLT128 or DOUBLE");
    require(checks::isTrimmedNumberText(first.value.toString()), "the value prints as a number text");

    // The parser keeps no state between texts: the same text gives the same
    // value and register again.
    const Evaluation second = evaluate(text);
    require(checks::sameValue(first.value, second.value), "evaluation is repeatable");
    require(first.reg == second.reg, "the register is repeatable");
    return 0;
}
