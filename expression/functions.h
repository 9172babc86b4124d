// The functions of the expression language: each name with the Number member
// that computes it. The member's type tells how many arguments the call reads.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "number/number.h"

using OneArgumentRoutine = Number (Number::*)() const;
using TwoArgumentRoutine = Number (Number::*)(const Number&) const;

struct Function {
    std::string_view name;
    std::variant<OneArgumentRoutine, TwoArgumentRoutine> routine;
};

// The function called by exactly this name (case-sensitive), or null.
const Function* functionNamed(const std::string& name);
