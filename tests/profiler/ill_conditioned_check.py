#!/usr/bin/env python3
"""The deviation a program prints for badly conditioned data, against exact arithmetic.

Usage: ill_conditioned_check.py PROGRAM

Runs PROGRAM (the profiler, or the reference it is held to) on a table of
files whose spread is small beside their values (timestamps, integers near
2^53, 2^63 and 2^112, readings with a far offset, values an ulp apart,
nearly equal decimals, equal values near the overflow edge, both signs), and
on random files of the same kind, and reads its "Sample stddev:" line. The
printed text must keep min(25, L - 1, F - 1) correct significant digits of
the exact deviation of the texts, where L is how many digits the exact
deviation of the values (the texts rounded to binary128) shares with it and F
how many significant digits the fixed-point text shows of it; or be `0` where
the exact deviation is below 1e-30.
"""

import math
import random
import sys
import tempfile
from decimal import Decimal, localcontext
from fractions import Fraction
from math import isqrt
from pathlib import Path

from exact_stddev_check import printed_result

WANTED_DIGITS = 25
QUAD_BITS = 113
SHOWN_DIGITS = 34  # of the fixed-point text, the "0" before the point of a value below 1 among them
SNAPS_TO_ZERO = Decimal("1e-30")
RANDOM_FILES = 150


def exact_value(text):
    """The exact rational value of a decimal or hexadecimal number text."""
    sign = -1 if text.startswith("-") else 1
    body = text.lstrip("+-").lower()
    if body.startswith("0x"):
        mantissa, _, exponent = body[2:].partition("p")
        whole, _, fraction = mantissa.partition(".")
        return sign * Fraction(int(whole + fraction, 16), 16 ** len(fraction)) * Fraction(2) ** int(exponent or 0)
    return sign * Fraction(Decimal(body))


def binary128(value):
    """The value rounded to the nearest binary128 number, ties to even (normal range)."""
    if value == 0:
        return value
    magnitude = abs(value)
    exponent = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    if Fraction(2) ** exponent > magnitude:
        exponent -= 1
    scale = Fraction(2) ** (exponent - QUAD_BITS + 1)
    units = magnitude / scale
    whole = units.numerator // units.denominator
    rest = units - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return (1 if value > 0 else -1) * whole * scale


def deviation(values, digits=60):
    """The exact sample standard deviation of rationals, to `digits` digits."""
    n = len(values)
    common = math.lcm(*(v.denominator for v in values))
    scaled = [v.numerator * (common // v.denominator) for v in values]
    total = sum(scaled)
    numerator = n * sum(x * x for x in scaled) - total * total
    if numerator == 0:
        return Decimal(0)
    spare = 10 ** (2 * digits)
    with localcontext() as context:
        context.prec = digits
        return Decimal(isqrt(numerator * n * (n - 1) * spare)) / Decimal(n * (n - 1)) / Decimal(common) / 10**digits


def shared_digits(a, b):
    if a == b:
        return math.inf
    return float(-(abs(a - b) / abs(b)).log10())


def shown_digits(value):
    """Significant digits the fixed-point text of 34 digits shows of `value`."""
    if value >= 1:
        return SHOWN_DIGITS
    leading_zeros = -value.adjusted() - 1  # after the point
    return SHOWN_DIGITS - 1 - leading_zeros


def judge(name, texts, printed):
    """The line of the table and whether the printed text meets the measure."""
    exact_values = [exact_value(t) for t in texts]
    of_texts = deviation(exact_values)
    if of_texts < SNAPS_TO_ZERO:
        return f"{name:34} {'-':>7} {'0':>7} {printed}", printed == "0"
    if any(abs(v) > Fraction(11897, 10**4) * Fraction(10) ** 4932 for v in exact_values):
        raise SystemExit(f"{name}: values beyond binary128 have no measure here")
    of_values = deviation([binary128(v) for v in exact_values])
    wanted = min(WANTED_DIGITS, shared_digits(of_values, of_texts) - 1, shown_digits(of_texts) - 1)
    got = shared_digits(Decimal(printed), of_texts) if printed not in ("inf", "nan", "-nan") else -math.inf
    return f"{name:34} {got:7.1f} {wanted:7.1f} {printed[:44]}", got >= wanted


def offsets(base, count, spread, rng, decimals=0):
    step = Decimal(1).scaleb(-decimals)
    return [str(Decimal(base) + rng.randint(-spread, spread) * step) for _ in range(count)]


def table(rng):
    """(name, texts) of the cases."""
    two112 = 2**112
    yield "two_1e17_one_apart", ["100000000000000000", "100000000000000001"]
    yield "nanosecond_timestamps", [str(1700000000000000000 + rng.randint(0, 9)) for _ in range(1000)]
    yield "two_to_112_plus_one", [str(two112), str(two112 + 1), str(two112)]
    yield "point_one_and_a_neighbour", ["0.1"] * 1000 + ["0.1000000000000001"]
    yield "unix_times_milliseconds", [f"1735689600.{rng.randint(0, 499):03d}" for _ in range(100000)]
    yield "equal_near_overflow", ["4.4529606169327236428627048872726557627146e+2465"] * 6
    yield "near_two_to_53", [str(2**53 + rng.randint(-9, 9)) for _ in range(500)]
    yield "near_two_to_63", [str(2**63 + rng.randint(-9, 9)) for _ in range(500)]
    yield "near_two_to_112", [str(two112 + rng.randint(-999, 999)) for _ in range(500)]
    yield "negative_near_two_to_63", [str(-(2**63) + rng.randint(-9, 9)) for _ in range(500)]
    yield "far_positive_readings", offsets("123456789.12", 2000, 5, rng, 2)
    yield "far_negative_readings", offsets("-987654321.5", 2000, 3, rng, 1)
    yield "a_million_and_tenths", [rng.choice(["1000000.1", "1000000.3"]) for _ in range(2000)]
    yield "doubles_one_ulp_apart", [rng.choice(["1", "0x1.0000000000001p0"]) for _ in range(300)]
    yield "binary128_one_ulp_apart", [rng.choice(["1", "0x1.0000000000000000000000000001p0"]) for _ in range(300)]
    yield "nearly_equal_decimals", [f"0.3000000000000000{rng.randint(0, 9)}" for _ in range(300)]
    yield "below_what_the_format_shows", ["1", "1.000000000000000000000000000000001"]
    yield "equal_at_the_edge", ["1.1e4932"] * 3
    yield "spread_whose_squares_overflow", ["1e2467", "1"]
    yield "both_signs_far_apart", [rng.choice(["-1", "1"]) + "00000000000000000" + str(rng.randint(0, 9)) for _ in range(300)]
    yield "negative_timestamps", [str(-1700000000000000000 - rng.randint(0, 9)) for _ in range(300)]


def random_file(rng):
    """Values around an offset of either sign far beyond their spread, with few decimals."""
    offset = rng.choice([-1, 1]) * rng.randint(1, 9) * Decimal(10) ** rng.randint(0, 30)
    decimals = rng.randint(0, 6)
    spread = rng.randint(1, 1000)
    count = rng.randint(2, 400)
    return offsets(str(offset), count, spread, rng, decimals)


def main():
    program = sys.argv[1]
    rng = random.Random(30)
    cases = list(table(rng)) + [(f"random_{i}", random_file(rng)) for i in range(RANDOM_FILES)]
    failed = []
    print(f"{'file':34} {'digits':>7} {'wanted':>7} printed")
    with tempfile.TemporaryDirectory() as directory:
        for name, texts in cases:
            path = Path(directory) / f"{name}.txt"
            path.write_text("\n".join(texts) + "\n")
            printed = printed_result(program, path)
            line, good = judge(name, texts, printed)
            if not good or not name.startswith("random_"):
                print(line + ("" if good else "   <- too few digits"))
            if not good:
                failed.append(name)
    print(f"{len(cases) - len(failed)} of {len(cases)} files meet the measure")
    if failed:
        raise SystemExit("too few digits: " + ", ".join(failed))


if __name__ == "__main__":
    main()
