#include "expression/functions.h"

#include <algorithm>
#include <iterator>

namespace {

// A function of two arguments is called as name(x, n) and computes x.routine(n).
constexpr Function functions[] = {
    {"abs", &Number::abs},    {"fact", &Number::factorial}, {"neg", &Number::negate},
    {"nroot", &Number::root}, {"pow", &Number::pow},
};

}  // namespace

const Function* functionNamed(const std::string& name)
{
    const auto found = std::ranges::find(functions, name, &Function::name);
    return found == std::end(functions) ? nullptr : found;
}
