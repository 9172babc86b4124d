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

TEXT = "number/shortcuts/"
TEXT_TESTS = ["text_rungs_tests", "text_shortcut_tests", "number_tests"]
SUM_TESTS = ["add_values_and_squares_tests", "quad_packed_tests", "number_tests"]

# (file, text as written, the mutant, why no input tells them apart or None)
MUTANTS = [
    # text: integer_of_eight_digits.h
    (TEXT + "integer_of_eight_digits.h", "readable.data() < 8", "readable.data() <= 8", None),
    (TEXT + "integer_of_eight_digits.h", "readable.data() < 8", "readable.data() < 7", None),
    (TEXT + "integer_of_eight_digits.h", "length < 8 ? length : 8", "length <= 8 ? length : 8", "both give 8 for a length of 8"),
    (TEXT + "integer_of_eight_digits.h", "nonDigitBytes(word) != 0 ||", "nonDigitBytes(word) == 0 ||", None),
    (TEXT + "integer_of_eight_digits.h", "length > 8)", "length >= 8)", None),
    (TEXT + "integer_of_eight_digits.h", "length > 8)", "length > 9)", None),
    # text: decimal_of_sixteen_characters.h
    (TEXT + "decimal_of_sixteen_characters.h", "first == '-'", "first != '-'", None),
    (TEXT + "decimal_of_sixteen_characters.h", "(first == '+')", "(first != '+')", None),
    (TEXT + "decimal_of_sixteen_characters.h", "length >= 1 &&", "length > 1 &&", None),
    (TEXT + "decimal_of_sixteen_characters.h", "length >= 1 &&", "length >= 0 &&",
     "convertWindow declines a text of no characters as one with no digit: length == (points != 0)"),
    (TEXT + "decimal_of_sixteen_characters.h", "length <= windowSize &&", "length < windowSize &&", None),
    (TEXT + "decimal_of_sixteen_characters.h", "readable.data() >= windowSize", "readable.data() > windowSize", None),
    (TEXT + "decimal_of_sixteen_characters.h", "nonDigits != (points & -points)", "nonDigits == (points & -points)", None),
    (TEXT + "decimal_of_sixteen_characters.h", "length == (points != 0)", "length != (points != 0)", None),
    (TEXT + "decimal_of_sixteen_characters.h", "length == (points != 0)", "length == (points == 0)", None),
    (TEXT + "decimal_of_sixteen_characters.h", "if (points == 0) {", "if (points != 0) {", None),
    (TEXT + "decimal_of_sixteen_characters.h", "length <= 8 ? combine", "length < 8 ? combine",
     "eight digits combined as sixteen have eight leading zero digits: the same integer"),
    (TEXT + "decimal_of_sixteen_characters.h", "length <= maxDigitsExactInDouble", "length < maxDigitsExactInDouble",
     "a 15-digit integer is below 2^53: its binary128 bits narrow to the double that the hardware gives"),
    (TEXT + "decimal_of_sixteen_characters.h", "length <= maxDigitsExactInDouble", "length <= maxDigitsExactInDouble + 1", None),
    (TEXT + "decimal_of_sixteen_characters.h", "m == 0 ? 0 : integerToQuadBits", "m != 0 ? 0 : integerToQuadBits", None),
    (TEXT + "decimal_of_sixteen_characters.h", "if (m == 0)\n        return 0;", "if (m != 0)\n        return 0;", None),
    (TEXT + "decimal_of_sixteen_characters.h", "if (k == 0)", "if (k != 0)", None),
    # text: the scan's limits, which say what reaches the rungs below it
    (TEXT + "decimal_text_scan.h", "digitCount - 1) < maxDigitsIn64Bits", "digitCount - 1) <= maxDigitsIn64Bits", None),
    (TEXT + "decimal_text_scan.h", "std::abs(*written) >= exponentCap", "std::abs(*written) > exponentCap", None),
    (TEXT + "decimal_text_scan.h", "digitCount <= maxDigitsIn64Bits ?", "digitCount < maxDigitsIn64Bits ?",
     "19 digits read again into 128 bits give the same integer"),
    (TEXT + "decimal_text_scan.h", "exponent < minPowerOfTen ||", "exponent <= minPowerOfTen ||", None),
    (TEXT + "decimal_text_scan.h", "exponent > maxPowerOfTen)", "exponent >= maxPowerOfTen)", None),
    (TEXT + "decimal_text_scan.h", "before > maxShortcutSignificantDigits", "before >= maxShortcutSignificantDigits",
     "trailing zeros dropped from 34 digits leave the same value with fewer digits, which the rungs take alike"),
    (TEXT + "decimal_text_scan.h", "significant > maxWideSignificantDigits", "significant >= maxWideSignificantDigits", None),
    # text: decimal_within_exact_limits.h and its limits
    (TEXT + "decimal_within_exact_limits.h", "decimal.digits != 0 &&", "decimal.digits == 0 &&", None),
    (TEXT + "decimal_within_exact_limits.h", "exponent < minShortcutDecimalExponent", "exponent <= minShortcutDecimalExponent", None),
    (TEXT + "decimal_within_exact_limits.h", "exponent > maxShortcutDecimalExponent", "exponent >= maxShortcutDecimalExponent", None),
    (TEXT + "decimal_within_exact_limits.h", "digits > maxShortcutSignificand", "digits >= maxShortcutSignificand", None),
    (TEXT + "decimal_within_exact_limits.h", "decimal.digits == 0     ?", "decimal.digits != 0     ?", None),
    (TEXT + "decimal_within_exact_limits.h", "decimal.exponent == 0 ?", "decimal.exponent != 0 ?", None),
    (TEXT + "exact_decimal_limits.h", "= -54;", "= -55;", None),
    (TEXT + "exact_decimal_limits.h", "= 55;", "= 56;", None),
    (TEXT + "exact_decimal_limits.h", "= 34;", "= 35;", None),
    # text: decimal_of_any_exponent.h
    (TEXT + "decimal_of_any_exponent.h", "if (decimal.digits == 0)", "if (decimal.digits != 0)", None),
    (TEXT + "decimal_of_any_exponent.h", "exponent >= minDoubleExponent &&", "exponent > minDoubleExponent &&", None),
    (TEXT + "decimal_of_any_exponent.h", "exponent <= maxDoubleExponent", "exponent < maxDoubleExponent", None),
    (TEXT + "decimal_of_any_exponent.h", "exponent < minDoubleExponent && isDouble", "exponent <= minDoubleExponent && isDouble",
     "an exponent equal to the bound has been stored by the branch above"),
]


def run(command, **kwargs):
    return subprocess.run(command, cwd=ROOT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs).returncode


def configure():
    if run(["cmake", "-S", ".", "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=ON",
            "-DZORBEL_BUILD_APP=OFF", "-DZORBEL_BUILD_BENCH=OFF"]) != 0:
        sys.exit("mutants: cmake could not configure " + BUILD)


def tests_for(path):
    return TEXT_TESTS if "add_values" not in path and "quad_" not in path and "sum" not in path else SUM_TESTS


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
    chosen = [m for m in MUTANTS if word in m[0] or word in m[1]]
    every_test = sorted({t for m in chosen for t in tests_for(m[0])})
    if build_and_test(every_test) is not None:
        sys.exit("mutants: the tests fail without any mutant")
    survivors = 0
    for path, written, mutant, equivalent in chosen:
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
            verdict = build_and_test(tests_for(path))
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
