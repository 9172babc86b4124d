// Whether the shortcuts of this folder take the cases they are written for.
// The build option ZORBEL_GENERAL_PATH_ONLY turns them all off: each then
// declines every case at its entry, so that the general code takes
// everything and the whole suite exercises it alone, the binary128 branches
// of the operators among it, which the shortcuts otherwise take first.
//
// Each rung of a ladder can be turned off alone as well: the build option
// ZORBEL_DECLINED_RUNGS lists the names of the rungs to decline, as the
// switch list below spells them (number/CMakeLists.txt checks each name).
#pragma once

#include <string_view>

namespace number_internal {

#ifdef ZORBEL_GENERAL_PATH_ONLY
inline constexpr bool shortcutsEnabled = false;
#else
inline constexpr bool shortcutsEnabled = true;
#endif

#ifndef ZORBEL_DECLINED_RUNGS
#define ZORBEL_DECLINED_RUNGS ""
#endif

// Whether the rung of this name takes its cases in this build: the build
// option gives the declined names as ",name,name,".
constexpr bool taken(std::string_view name)
{
    std::string_view declined = ZORBEL_DECLINED_RUNGS;
    for (std::size_t at = declined.find(name); at != std::string_view::npos; at = declined.find(name, at + 1)) {
        bool whole = at > 0 && declined[at - 1] == ',' && declined.substr(at + name.size()).starts_with(',');
        if (whole)
            return false;
    }
    return shortcutsEnabled;
}

// Whether no rung is declined, for the checks that say which cases a
// whole ladder takes.
inline constexpr bool everyRungTaken = shortcutsEnabled && std::string_view(ZORBEL_DECLINED_RUNGS).empty();

// The switch list: one row a rung, in the order of its ladder.
namespace rung {
// text to Number (number/text.cpp)
inline constexpr bool integerOfEightDigits = taken("integer_of_eight_digits");
inline constexpr bool decimalOfSixteenCharacters = taken("decimal_of_sixteen_characters");
inline constexpr bool scientificOfNineteenDigits = taken("scientific_of_nineteen_digits");
inline constexpr bool decimalWithinExactLimits = taken("decimal_within_exact_limits");
inline constexpr bool decimalOfAnyExponent = taken("decimal_of_any_exponent");
// the accumulation (number/add_values_and_squares.cpp)
inline constexpr bool nanOrInfiniteSums = taken("nan_or_infinite_sums");
inline constexpr bool squaresExactInDouble = taken("squares_exact_in_double");
inline constexpr bool valuesOfOneBinade = taken("values_of_one_binade");
inline constexpr bool doubleValues = taken("double_values");
inline constexpr bool binary128Values = taken("binary128_values");
inline constexpr bool anyPlainValue = taken("any_plain_value");
}  // namespace rung

}  // namespace number_internal
