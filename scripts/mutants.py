#!/usr/bin/env python3
"""Applies one-character mutants to the conditions of the shortcut ladders'
rungs, one at a time, and shows whether the tests of number/ catch each.

A tool for maintainers, not a gate: it builds in build-mutants/ (a Release
build of the library and its tests alone), puts every file back as it was
after each mutant, and prints a line a mutant and a summary. A mutant that no
input can tell apart from the code as written is listed with the reason; it
is reported, and expected to survive.

Usage: scripts/mutants.py [WORD]   (only the mutants whose file or text holds WORD)
"""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-mutants")

S = "number/shortcuts/"
TEXT_TESTS = ["text_rungs_tests", "text_shortcut_tests", "number_tests"]
SUM_TESTS = ["accumulation_rungs_tests", "add_values_and_squares_tests", "quad_packed_tests", "number_tests"]

# (file, text as written, the mutant, why no input tells them apart or None)
TEXT_MUTANTS = [
    # text: integer_of_eight_digits.h
    (S + "integer_of_eight_digits.h", "readable.data() < 8", "readable.data() <= 8", None),
    (S + "integer_of_eight_digits.h", "readable.data() < 8", "readable.data() < 7", None),
    (S + "integer_of_eight_digits.h", "length < 8 ? length : 8", "length <= 8 ? length : 8", "both give 8 for a length of 8"),
    (S + "integer_of_eight_digits.h", "nonDigitBytes(word) != 0 ||", "nonDigitBytes(word) == 0 ||", None),
    (S + "integer_of_eight_digits.h", "length > 8)", "length >= 8)", None),
    (S + "integer_of_eight_digits.h", "length > 8)", "length > 9)", None),
    # text: decimal_of_sixteen_characters.h
    (S + "decimal_text_scan.h", "first == '-'", "first != '-'", None),
    (S + "decimal_text_scan.h", "(first == '+')", "(first != '+')", None),
    (S + "decimal_of_sixteen_characters.h", "length >= 1 &&", "length > 1 &&", None),
    (S + "decimal_of_sixteen_characters.h", "length >= 1 &&", "length >= 0 &&",
     "convertWindow declines a text of no characters as one with no digit: length == (points != 0)"),
    (S + "decimal_of_sixteen_characters.h", "length <= windowSize &&", "length < windowSize &&", None),
    (S + "decimal_of_sixteen_characters.h", "readable.data() >= windowSize", "readable.data() > windowSize", None),
    (S + "decimal_of_sixteen_characters.h", "nonDigits != (points & -points)", "nonDigits == (points & -points)", None),
    (S + "decimal_of_sixteen_characters.h", "length == (points != 0)", "length != (points != 0)", None),
    (S + "decimal_of_sixteen_characters.h", "length == (points != 0)", "length == (points == 0)", None),
    (S + "decimal_of_sixteen_characters.h", "if (points == 0) {", "if (points != 0) {", None),
    (S + "decimal_of_sixteen_characters.h", "length <= 8 ? combine", "length < 8 ? combine",
     "eight digits combined as sixteen have eight leading zero digits: the same integer"),
    (S + "decimal_of_sixteen_characters.h", "length <= maxDigitsExactInDouble", "length < maxDigitsExactInDouble",
     "a 15-digit integer is below 2^53: its binary128 bits narrow to the double that the hardware gives"),
    (S + "decimal_of_sixteen_characters.h", "length <= maxDigitsExactInDouble", "length <= maxDigitsExactInDouble + 1", None),
    (S + "decimal_of_sixteen_characters.h", "m == 0 ? 0 : integerToQuadBits", "m != 0 ? 0 : integerToQuadBits", None),
    (S + "decimal_of_sixteen_characters.h", "if (m == 0)\n        return 0;", "if (m != 0)\n        return 0;", None),
    (S + "decimal_of_sixteen_characters.h", "if (k == 0)", "if (k != 0)", None),
    # text: scientific_of_nineteen_digits.h
    (S + "scientific_of_nineteen_digits.h", "undecidedCount = 7", "undecidedCount = 5", None),
    (S + "scientific_of_nineteen_digits.h", "digits > maxDigits ||", "digits > maxDigits + 1 ||", None),
    (S + "scientific_of_nineteen_digits.h", "parts.fractionDigits > partBytes ||", "parts.fractionDigits > partBytes + 1 ||", None),
    # text: the scan's limits, which say what reaches the rungs below it
    (S + "decimal_text_scan.h", "digitCount - 1) < maxDigitsIn64Bits", "digitCount - 1) <= maxDigitsIn64Bits", None),
    (S + "decimal_text_scan.h", "std::abs(*written) >= exponentCap", "std::abs(*written) > exponentCap", None),
    (S + "decimal_text_scan.h", "digitCount <= maxDigitsIn64Bits ?", "digitCount < maxDigitsIn64Bits ?",
     "19 digits read again into 128 bits give the same integer"),
    (S + "decimal_text_scan.h", "exponent < minPowerOfTen ||", "exponent <= minPowerOfTen ||",
     "38 digits times 10^-4971 lie below 2^-16381, which the rung below declines as well"),
    (S + "decimal_text_scan.h", "exponent > maxPowerOfTen)", "exponent >= maxPowerOfTen)",
     "a nonzero integer times 10^4932 lies beyond binary128, which the rung below declines as well"),
    (S + "decimal_text_scan.h", "before > maxShortcutSignificantDigits", "before >= maxShortcutSignificantDigits",
     "trailing zeros dropped from 34 digits leave the same value with fewer digits, which the rungs take alike"),
    (S + "decimal_text_scan.h", "significant > maxWideSignificantDigits", "significant >= maxWideSignificantDigits", None),
    # text: decimal_within_exact_limits.h and its limits
    (S + "decimal_within_exact_limits.h", "decimal.digits != 0 &&", "decimal.digits == 0 &&", None),
    (S + "decimal_within_exact_limits.h", "exponent < minShortcutDecimalExponent", "exponent <= minShortcutDecimalExponent", None),
    (S + "decimal_within_exact_limits.h", "exponent > maxShortcutDecimalExponent", "exponent >= maxShortcutDecimalExponent", None),
    (S + "decimal_within_exact_limits.h", "digits > maxShortcutSignificand", "digits >= maxShortcutSignificand", None),
    (S + "decimal_within_exact_limits.h", "decimal.digits == 0     ?", "decimal.digits != 0     ?", None),
    (S + "decimal_within_exact_limits.h", "decimal.exponent == 0 ?", "decimal.exponent != 0 ?", None),
    (S + "exact_decimal_limits.h", "= -54;", "= -55;", None),
    (S + "exact_decimal_limits.h", "= 55;", "= 56;", None),
    (S + "exact_decimal_limits.h", "= 34;", "= 35;", None),
    # text: decimal_of_any_exponent.h
    (S + "decimal_of_any_exponent.h", "if (decimal.digits == 0)", "if (decimal.digits != 0)", None),
    (S + "decimal_of_any_exponent.h", "exponent >= minDoubleExponent &&", "exponent > minDoubleExponent &&", None),
    (S + "decimal_of_any_exponent.h", "exponent <= maxDoubleExponent", "exponent < maxDoubleExponent", None),
    (S + "decimal_of_any_exponent.h", "exponent < minDoubleExponent && isDouble", "exponent <= minDoubleExponent && isDouble",
     "an exponent equal to the bound has been stored by the branch above"),
]

SUM_MUTANTS = [
    # the kinds of double square and the single steps (accumulation_steps.h)
    (S + "accumulation_steps.h", "if ((bits << 1) == 0)", "if ((bits << 1) != 0)", None),
    (S + "accumulation_steps.h", "exponent < -510 ||", "exponent <= -510 ||", None),
    (S + "accumulation_steps.h", "exponent > 510)", "exponent >= 510)", None),
    (S + "accumulation_steps.h", "trailingZeros <= largestOddWithExactSquare", "trailingZeros < largestOddWithExactSquare", None),
    (S + "accumulation_steps.h", "if (square == DoubleSquare::other)", "if (square != DoubleSquare::other)", None),
    (S + "accumulation_steps.h", "} else if (value != 0) {", "} else if (value == 0) {", None),
    (S + "accumulation_steps.h", "if (value != 0 && !plainSum", "if (value == 0 && !plainSum", None),
    (S + "accumulation_steps.h", "return std::bit_cast<std::uint64_t>(sum) != std::bit_cast", "return std::bit_cast<std::uint64_t>(sum) == std::bit_cast", None),
    (S + "accumulation_steps.h", "return ((v.high << 1) | v.low) == 0;", "return ((v.high << 1) | v.low) != 0;", None),
    (S + "accumulation_steps.h", "return (v.high >> 63) != 0;", "return (v.high >> 63) == 0;", None),
    (S + "accumulation_steps.h", "v.low != 0 ? std::countr_zero", "v.low == 0 ? std::countr_zero", None),
    (S + "accumulation_steps.h", "exponentBias < grid + QuadFormat::significandBits", "exponentBias <= grid + QuadFormat::significandBits", None),
    (S + "accumulation_steps.h", "if (partial == 0) {", "if (partial != 0) {", None),
    (S + "accumulation_steps.h", "return fpflags::raised(fpflags::readAfterDoubleArithmetic()) != 0;",
     "return fpflags::raised(fpflags::readAfterDoubleArithmetic()) == 0;", None),
    # squares_exact_in_double.h
    (S + "squares_exact_in_double.h", "if (x.prec != PREC::DOUBLE)", "if (x.prec == PREC::DOUBLE)", None),
    (S + "squares_exact_in_double.h", "if (square.kind != DoubleSquare::exact)", "if (square.kind == DoubleSquare::exact)", None),
    (S + "squares_exact_in_double.h", "if (stepped == 0 ||", "if (stepped != 0 ||", None),
    # values_of_one_binade.h
    (S + "values_of_one_binade.h", "if (excess > 0 &&", "if (excess >= 0 &&", "with no excess the mask of the bits below it is empty"),
    (S + "values_of_one_binade.h", "- 1)) != 0)", "- 1)) == 0)",
     "a partial of more bits than binary128 holds lies 113 bits or more above the grid, which addedExactly declines"),
    (S + "values_of_one_binade.h", "fractionBits < -510 ||", "fractionBits <= -510 ||", None),
    (S + "values_of_one_binade.h", "fractionBits > 510)", "fractionBits >= 510)", None),
    (S + "values_of_one_binade.h", "chunk[0].prec != PREC::DOUBLE", "chunk[0].prec == PREC::DOUBLE", None),
    (S + "values_of_one_binade.h", "if (x.prec != PREC::DOUBLE ||", "if (x.prec == PREC::DOUBLE ||", None),
    (S + "values_of_one_binade.h", "infinityExponent) != exponentField)", "infinityExponent) == exponentField)", None),
    (S + "values_of_one_binade.h", "doubleSquare(x.dbl) == DoubleSquare::rounds;", "doubleSquare(x.dbl) != DoubleSquare::rounds;", None),
    (S + "values_of_one_binade.h", "if (stepped == 0 ||", "if (stepped != 0 ||", None),
    # double_values.h
    (S + "double_values.h", "if (doubleSquare(chunk[i].dbl) == DoubleSquare::rounds)",
     "if (doubleSquare(chunk[i].dbl) != DoubleSquare::rounds)", None),
    (S + "double_values.h", "rounded > 0 &&", "rounded >= 0 &&", "the loop stops at the last of the values anyway; the count only ends it early"),
    # nan_or_infinite_sums.h
    (S + "nan_or_infinite_sums.h", "highFractionMask) == 0 &&", "highFractionMask) != 0 &&", None),
    (S + "nan_or_infinite_sums.h", "sum.low == 0;", "sum.low != 0;", None),
    (S + "nan_or_infinite_sums.h", "exponentOf(sum) == QuadFormat::infinityExponent", "exponentOf(sum) != QuadFormat::infinityExponent", None),
    (S + "nan_or_infinite_sums.h", "(sum.high & quietBit) != 0", "(sum.high & quietBit) == 0", None),
    (S + "nan_or_infinite_sums.h", "if (sum.prec != PREC::FLT128 ||", "if (sum.prec == PREC::FLT128 ||", None),
    (S + "nan_or_infinite_sums.h", "sumOfSquares.prec != PREC::FLT128)", "sumOfSquares.prec == PREC::FLT128)", None),
    (S + "nan_or_infinite_sums.h", "x.flt128)) == QuadFormat::infinityExponent)", "x.flt128)) != QuadFormat::infinityExponent)", None),
    # the exponents that the packed routes and the steps take (quad_packed.h, quad_unpacked.h)
    (S + "quad_packed.h", "exponent >= lowestSafeExponent &&", "exponent > lowestSafeExponent &&", None),
    (S + "quad_packed.h", "exponent <= highestSafeExponent;\n}", "exponent < highestSafeExponent;\n}", None),
    (S + "quad_unpacked.h", "exponent >= QuadFormat::minNormalExponent &&", "exponent > QuadFormat::minNormalExponent &&", None),
    (S + "quad_unpacked.h", "exponent <= QuadFormat::maxNormalExponent;", "exponent < QuadFormat::maxNormalExponent;", None),
    # any_plain_value.h: the starting checks of the unpacked route
    (S + "any_plain_value.h", "if constexpr (squaresMode == PREC::DOUBLE) {", "if constexpr (squaresMode != PREC::DOUBLE) {", None),
]


def run(command, **kwargs):
    return subprocess.run(command, cwd=ROOT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs).returncode


def configure():
    if run(["cmake", "-S", ".", "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=ON",
            "-DZORBEL_BUILD_APP=OFF", "-DZORBEL_BUILD_BENCH=OFF"]) != 0:
        sys.exit("mutants: cmake could not configure " + BUILD)


MUTANTS = [(TEXT_TESTS,) + m for m in TEXT_MUTANTS] + [(SUM_TESTS,) + m for m in SUM_MUTANTS]


def build_and_test(tests):
    if run(["cmake", "--build", BUILD, "--target"] + tests) != 0:
        return "does not build"
    for test in tests:
        if run([os.path.join(BUILD, "tests", "number", test), "--gtest_brief=1"]) != 0:
            return "caught by " + test
    return None


def main():
    word = sys.argv[1] if len(sys.argv) > 1 else ""
    configure()
    chosen = [m for m in MUTANTS if word in m[1] or word in m[2]]
    every_test = sorted({t for m in chosen for t in m[0]})
    if build_and_test(every_test) is not None:
        sys.exit("mutants: the tests fail without any mutant")
    survivors = 0
    for tests, path, written, mutant, equivalent in chosen:
        full = os.path.join(ROOT, path)
        with open(full) as f:
            original = f.read()
        if original.count(written) != 1:
            print(f"STALE    {path}: '{written}' is not in it exactly once; mend the list")
            survivors += 1
            continue
        try:
            with open(full, "w") as f:
                f.write(original.replace(written, mutant))
            verdict = build_and_test(tests)
        finally:
            with open(full, "w") as f:
                f.write(original)
        shown = f"{path}: {written!r} -> {mutant!r}"
        if verdict is not None:
            print(f"caught   {shown}: {verdict}" + (" (listed as equivalent: mend the list)" if equivalent else ""))
            survivors += equivalent is not None
        elif equivalent:
            print(f"same     {shown}: {equivalent}")
        else:
            print(f"SURVIVED {shown}")
            survivors += 1
    run(["cmake", "--build", BUILD, "--target"] + every_test)
    print(f"{len(chosen)} mutants, {survivors} not as the list expects")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
