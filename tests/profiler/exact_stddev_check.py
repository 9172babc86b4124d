#!/usr/bin/env python3
"""The sample standard deviation a program prints, against the exact one.

Usage: exact_stddev_check.py WRITE_SHAPED_FILE PROGRAM

Writes small files of every shape that write_shaped_file knows, plain and with
texts that change a value's route, runs PROGRAM on each (the profiler, or the
reference that it is held to) and reads its "Sample stddev:" line. The exact
value comes from the tokens' decimal values with exact sums
(reference/exact_stddev.py). A file with a NaN or an infinity must give a NaN,
one whose deviation lies below 1e-30 a 0.

The values are the binary128 numbers nearest to the texts, and the one-pass
formula loses the digits that the mean's square shares with the sum of
squares, so the digits asked for are 25, or fewer where the data's condition
(sum of squares over the sum of squared deviations) and the count leave fewer.
"""

import math
import re
import subprocess
import sys
import tempfile
from decimal import Decimal
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "reference"))
from exact_stddev import ExactSums  # noqa: E402

SEED = 7
TOKENS = 300
WANTED_DIGITS = 25
QUAD_DIGITS = 33  # binary128 keeps 34 significant digits; one for rounding
EXACT_DIGITS = 50  # of the exact result, well beyond what any program prints
MAX_TOKEN = 63  # "%63s" cuts longer runs into pieces
SNAPS_TO_ZERO = Decimal("1e-30")  # a result this close to an integer is printed as that integer

# Placements of texts that take another route: (name, [(text, token), ...]).
VARIANTS = [
    ("plain", []),
    ("routes", [("134217729", 10), ("0", 11), ("-0", 12), ("0x1p-600", 100), ("0.1", 200)]),
    ("nan_first", [("nan", 0)]),
    ("infinities", [("inf", 100), ("-inf", 101)]),
]
# Integers of up to six digits pass 2^53 in their sum of squares only in a long file.
LONG_FILES = [("integers", 40000)]


def tokens_of(text):
    for run in text.split():
        for start in range(0, len(run), MAX_TOKEN):
            yield run[start : start + MAX_TOKEN]


def wanted_digits(condition, count):
    if condition is None:
        return None
    lost = math.log10(condition) + math.log10(count)
    return max(0, min(WANTED_DIGITS, math.floor(QUAD_DIGITS - lost)))


def correct_digits(printed, exact):
    if exact == 0:
        return math.inf if Decimal(printed) == 0 else 0
    error = abs(Decimal(printed) - exact) / exact
    return math.inf if error == 0 else float(-error.log10())


def printed_result(program, path):
    done = subprocess.run([program, str(path)], capture_output=True, text=True)
    match = re.search(r"^Sample stddev: (\S+)$", done.stdout, re.MULTILINE)
    if done.returncode != 0 or not match:
        raise SystemExit(f"{program} {path}: status {done.returncode}\n{done.stdout}{done.stderr}")
    return match.group(1)


def check(path, program):
    """A line of the table, and whether the printed result is good enough."""
    sums = ExactSums()
    for token in tokens_of(path.read_text()):
        sums.add(token)
    printed = printed_result(program, path)
    if not sums.finite:
        good = printed in ("nan", "-nan")
        return f"{path.stem:34} {'-':>8} {'nan':>8} {printed}", good
    exact = sums.stddev(EXACT_DIGITS)
    if exact < SNAPS_TO_ZERO:
        good = printed == "0"
        return f"{path.stem:34} {'-':>8} {'0':>8} {printed}", good
    wanted = wanted_digits(sums.condition(), sums.count)
    digits = correct_digits(printed, exact)
    good = digits == math.inf if wanted is None else digits >= wanted
    shown = "all" if digits == math.inf else f"{digits:.1f}"
    return f"{path.stem:34} {shown:>8} {'exact' if wanted is None else wanted:>8} {printed[:40]}", good


def files(writer, directory):
    listed = subprocess.run([writer, "--shapes"], capture_output=True, text=True, check=True).stdout
    shapes = [line.split("\t")[0] for line in listed.splitlines()]
    cases = [(shape, TOKENS, name, placements) for shape in shapes for name, placements in VARIANTS]
    cases += [(shape, count, f"{count}_tokens", []) for shape, count in LONG_FILES]
    for shape, count, name, placements in cases:
        path = directory / f"{shape}_{name}.txt"
        arguments = [f"{text}@{token}" for text, token in placements]
        with path.open("wb") as out:
            subprocess.run([writer, shape, str(SEED), str(count), *arguments], stdout=out, check=True)
        yield path


def main():
    writer, program = sys.argv[1:3]
    failed = []
    print(f"{'file':34} {'digits':>8} {'wanted':>8} printed")
    with tempfile.TemporaryDirectory() as directory:
        for path in files(writer, Path(directory)):
            line, good = check(path, program)
            print(line + ("" if good else "   <- too few digits"))
            if not good:
                failed.append(path.stem)
    if failed:
        raise SystemExit(f"{Path(program).name}: too few correct digits on {' '.join(failed)}")


if __name__ == "__main__":
    main()
