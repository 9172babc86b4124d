"""Runs the profiler, GNU datamash and numpy on the same generated files, in
alternation, and prints the median whole-run times, the ratios to the
profiler, the peak memory and each tool's result beside the exact sample
standard deviation, with the number of its digits that are right."""

import argparse
import os
import random
import re
import statistics
import subprocess
import tempfile
import time
from decimal import Decimal, getcontext
from fractions import Fraction
from math import isqrt
from pathlib import Path

SCALE_DIGITS = 6  # every generated value is an integer number of millionths
EXACT_DIGITS = 40  # fraction digits of the exact standard deviation

getcontext().prec = 80


def integer_token(rng):
    value = rng.randrange(1_000_000)
    return str(value), value * 10**SCALE_DIGITS


def decimal_token(rng):
    whole = rng.randrange(10_000)
    places = rng.randint(1, SCALE_DIGITS)
    fraction = rng.randrange(10**places)
    text = f"{whole}.{fraction:0{places}d}"
    return text, whole * 10**SCALE_DIGITS + fraction * 10 ** (SCALE_DIGITS - places)


def mixed_token(rng):
    return integer_token(rng) if rng.random() < 0.5 else decimal_token(rng)


KINDS = {"integers": integer_token, "decimals": decimal_token, "mix": mixed_token}


def exact_stddev(count, total, total_of_squares):
    """sqrt((N * sum x^2 - (sum x)^2) / (N (N - 1))), from exact integer sums."""
    variance = Fraction(count * total_of_squares - total * total, count * (count - 1))
    variance /= 10 ** (2 * SCALE_DIGITS)
    scaled = isqrt(variance.numerator * 10 ** (2 * EXACT_DIGITS) // variance.denominator)
    return Decimal(scaled).scaleb(-EXACT_DIGITS)


def generate(directory, kind, count):
    """One number per line, fixed seed per file; the exact result is kept beside it."""
    path = directory / f"{kind}-{count}.txt"
    exact_path = path.with_suffix(".exact")
    if path.exists() and exact_path.exists():
        return path, Decimal(exact_path.read_text().strip())
    rng = random.Random(f"{kind}-{count}")
    make = KINDS[kind]
    total = total_of_squares = 0
    with open(path, "w") as out:
        for start in range(0, count, 100_000):
            lines = []
            for _ in range(min(100_000, count - start)):
                text, scaled = make(rng)
                lines.append(text)
                total += scaled
                total_of_squares += scaled * scaled
            out.write("\n".join(lines) + "\n")
    exact = exact_stddev(count, total, total_of_squares)
    exact_path.write_text(f"{exact}\n")
    return path, exact


NUMPY_SCRIPT = "import numpy, sys; print(repr(float(numpy.std(numpy.loadtxt(sys.argv[1]), ddof=1))))"


def numpy_environment():
    env = dict(os.environ)
    env.pop("OPENBLAS_CORETYPE", None)
    env.pop("OPENBLAS_L2_SIZE", None)
    return env


def tools(profiler):
    """Name, command for a file, whether the file goes to standard input, result pattern, environment."""
    return [
        ("profiler", lambda f: [profiler, str(f)], False, r"Sample stddev: (\S+)", None),
        ("datamash", lambda f: ["datamash", "sstdev", "1"], True, r"^(\S+)", None),
        ("numpy", lambda f: ["/usr/bin/python3", "-c", NUMPY_SCRIPT, str(f)], False, r"^(\S+)", numpy_environment()),
    ]


def run_once(tool, path):
    """Whole-process wall time in seconds, peak resident memory in KiB, result text."""
    _, command, stdin_file, pattern, env = tool
    with tempfile.NamedTemporaryFile("r") as report:
        stdin = open(path) if stdin_file else subprocess.DEVNULL
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command(path),
                              stdin=stdin, capture_output=True, text=True, env=env)
        elapsed = time.perf_counter() - start
        if stdin_file:
            stdin.close()
        if done.returncode != 0:
            raise SystemExit(f"{tool[0]} failed on {path}: {done.stderr.strip()}")
        peak = int(report.read().split()[-1])
    match = re.search(pattern, done.stdout, re.MULTILINE)
    return elapsed, peak, match.group(1) if match else "?"


def digits_right(result, exact):
    """Significant digits in agreement: -log10 of the relative error, floored."""
    try:
        error = abs(Decimal(result) - exact) / exact
    except ArithmeticError:
        return "none"
    if error == 0:
        return "all"
    return str(max(0, int((-error.log10()).to_integral_value(rounding="ROUND_FLOOR"))))


def compare(path, exact, runs, tool_list):
    times = {t[0]: [] for t in tool_list}
    peaks = {t[0]: 0 for t in tool_list}
    results = {}
    for _ in range(runs):
        for tool in tool_list:  # in alternation, so that load changes hit every tool alike
            elapsed, peak, result = run_once(tool, path)
            times[tool[0]].append(elapsed)
            peaks[tool[0]] = max(peaks[tool[0]], peak)
            results[tool[0]] = result
    return {name: statistics.median(values) for name, values in times.items()}, peaks, results


def print_table(path, count, exact, medians, peaks, results):
    size = path.stat().st_size
    budget = (size + 70 * count) / 2**20
    print(f"\n{path.name}: {count:,} tokens, {size / 2**20:.1f} MiB; "
          f"profiler memory budget (file + 70 B/token) {budget:.0f} MiB")
    print(f"  exact       {exact}")
    base = medians["profiler"]
    print(f"  {'tool':<10}{'median s':>10}{'ratio':>8}{'peak MiB':>10}  {'digits':>6}  result")
    for name, median in medians.items():
        print(f"  {name:<10}{median:>10.3f}{median / base:>8.2f}{peaks[name] / 1024:>10.0f}  "
              f"{digits_right(results[name], exact):>6}  {results[name]}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--profiler", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--counts", default="1000000,10000000")
    parser.add_argument("--kinds", default="integers,decimals,mix")
    args = parser.parse_args()

    directory = Path(args.data)
    directory.mkdir(parents=True, exist_ok=True)
    tool_list = tools(os.path.abspath(args.profiler))
    print(f"{args.runs} runs of each tool per file, in alternation; ratio = tool time / profiler time")
    for count in (int(c) for c in args.counts.split(",")):
        for kind in args.kinds.split(","):
            path, exact = generate(directory, kind, count)
            medians, peaks, results = compare(path, exact, args.runs, tool_list)
            print_table(path, count, exact, medians, peaks, results)


if __name__ == "__main__":
    main()
