"""Runs the profiler, GNU datamash and numpy on the same generated files, each
pinned to one core and in alternation round by round, and prints per file the
median wall times, the median of each round's time ratio to the profiler, the
peak memory and each tool's result beside the exact sample standard deviation,
with the number of its digits that are right; then the README's three Markdown
tables: the files, the results, and the profiler's standard input (through a
pipe from `cat` on a core of its own) against its reading of the file."""

import argparse
import functools
import os
import re
import statistics
import subprocess
import tempfile
import time
from concurrent.futures import ProcessPoolExecutor
from dataclasses import dataclass, field
from decimal import Decimal
from pathlib import Path

import shapes

NUMPY_SCRIPT = "import numpy, sys; print(repr(float(numpy.std(numpy.loadtxt(sys.argv[1]), ddof=1))))"


def numpy_environment():
    env = dict(os.environ)
    env.pop("OPENBLAS_CORETYPE", None)
    env.pop("OPENBLAS_L2_SIZE", None)
    return env


@dataclass
class Tool:
    name: str
    command: list  # the file's path is appended unless the file goes to standard input
    result_pattern: str
    reads_stdin: bool = False
    env: dict = None
    piped: bool = False  # standard input through a pipe from `cat` on a core of its own


STDIN_ROUTE = "profiler-stdin"


def tools(profiler):
    return [
        Tool("profiler", [profiler], r"Sample stddev: (\S+)"),
        Tool("datamash", ["datamash", "sstdev", "1"], r"^(\S+)", reads_stdin=True),
        Tool("numpy", ["/usr/bin/python3", "-c", NUMPY_SCRIPT], r"^(\S+)", env=numpy_environment()),
        Tool(STDIN_ROUTE, [profiler, "/dev/stdin"], r"Sample stddev: (\S+)", reads_stdin=True, piped=True),
    ]


@dataclass
class Run:
    seconds: float
    peak_kib: int
    result: str
    failure: str = ""  # the exit status and the last line of standard error of a failed run
    warning: str = ""  # the first warning line of a run that succeeded


def run_once(tool, path, core, cat_core):
    """The time from the start to the tool's end, `cat` included for a piped
    tool; the peak memory is the tool's own."""
    with tempfile.NamedTemporaryFile("r") as report, open(path) as data:
        command = ["taskset", "-c", str(core), "/usr/bin/time", "-f", "%M", "-o", report.name] + tool.command
        if not tool.reads_stdin:
            command.append(str(path))
        start = time.perf_counter()
        cat = None
        stdin = subprocess.DEVNULL
        if tool.piped:
            cat = subprocess.Popen(["taskset", "-c", str(cat_core), "cat", str(path)], stdout=subprocess.PIPE)
            stdin = cat.stdout
        elif tool.reads_stdin:
            stdin = data
        done = subprocess.run(command, stdin=stdin, capture_output=True, text=True, env=tool.env)
        seconds = time.perf_counter() - start
        if cat:
            cat.stdout.close()
            cat.wait()
        peak = int(report.read().split()[-1])
    errors = done.stderr.strip().splitlines()
    match = re.search(tool.result_pattern, done.stdout, re.MULTILINE)
    run = Run(seconds, peak, match.group(1) if match else "?")
    if done.returncode != 0:
        run.failure = f"exit {done.returncode}: {errors[-1] if errors else 'no message'}"
    else:
        run.warning = next((line.strip() for line in errors if "Warning" in line), "")
    return run


def digits_right(result, exact):
    """Significant digits in agreement: -log10 of the relative error, floored;
    where the exact result is zero or not a number, all or 0."""
    try:
        value = Decimal(result)
    except ArithmeticError:
        return "0"
    if exact.is_nan():
        return "all" if value.is_nan() else "0"
    if not value.is_finite():
        return "0"
    if exact == 0:
        return "all" if value == 0 else "0"
    error = abs(value - exact) / exact
    if error == 0:
        return "all"
    return str(max(0, int((-error.log10()).to_integral_value(rounding="ROUND_FLOOR"))))


@dataclass
class Comparison:
    kind: str
    count: int
    path: Path
    exact: Decimal
    runs: dict = field(default_factory=dict)  # tool name -> list of Run, one per round

    def median_seconds(self, name):
        return statistics.median(run.seconds for run in self.runs[name])

    def median_ratio(self, name):
        """The median over the rounds of this tool's time over the profiler's in the same round."""
        pairs = zip(self.runs[name], self.runs["profiler"])
        return statistics.median(run.seconds / base.seconds for run, base in pairs)

    def peak_mib(self, name):
        return max(run.peak_kib for run in self.runs[name]) / 1024

    def failure(self, name):
        return next((run.failure for run in self.runs[name] if run.failure), "")

    def last(self, name):
        return self.runs[name][-1]


def compare(kind, count, path, exact, rounds, tool_list, core, cat_core):
    comparison = Comparison(kind, count, path, exact, {tool.name: [] for tool in tool_list})
    for _ in range(rounds):
        for tool in tool_list:  # in alternation, so that a change of load hits every tool alike
            comparison.runs[tool.name].append(run_once(tool, path, core, cat_core))
    return comparison


def first_line(path):
    with open(path) as data:
        return data.readline().strip()


def print_details(c):
    size = c.path.stat().st_size
    budget = (size + size / 8) / 2**20 + 64
    print(f"\n{c.path.name}: {c.count:,} tokens, {size / 2**20:.1f} MiB, first line {first_line(c.path)}; "
          f"memory target (file + 1/8 + 64 MiB) {budget:.0f} MiB")
    print(f"  exact       {c.exact}")
    print(f"  {'tool':<10}{'median s':>10}{'ratio':>8}{'peak MiB':>10}  {'digits':>6}  result")
    for name in c.runs:
        last = c.last(name)
        print(f"  {name:<10}{c.median_seconds(name):>10.3f}{c.median_ratio(name):>8.2f}{c.peak_mib(name):>10.0f}  "
              f"{digits_right(last.result, c.exact):>6}  {c.failure(name) or last.result}")
        notes = [" ".join(f"{run.seconds:.3f}" for run in c.runs[name]) + " s"] + ([last.warning] if last.warning else [])
        for note in notes:
            print(f"  {'':<46}{note}")


def count_label(count):
    for size, suffix in ((1_000_000, "M"), (1_000, "K")):
        if count % size == 0:
            return f"{count // size}{suffix}"
    return str(count)


def markdown(header, rows):
    return "\n".join(["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
                     + ["| " + " | ".join(row) + " |" for row in rows])


def files_table(comparisons, kinds):
    """Each kind once, with the first line of its largest file."""
    firsts = {}
    for c in comparisons:
        firsts.setdefault(c.kind, first_line(c.path))
    return markdown(["file", "first line", "what"],
                    [[f"`{kind}`", f"`{first}`", kinds[kind].what] for kind, first in firsts.items()])


def results_table(comparisons, others):
    """A tool that failed shows its failure in place of its figures."""
    header = (["file", "profiler"] + others + [f"{o} ÷ profiler" for o in others]
              + ["profiler peak memory"] + [f"digits: {n}" for n in ["profiler"] + others])
    rows = []
    for c in comparisons:
        fails = {name: c.failure(name) for name in c.runs}
        times = [f"fails ({fails[n]})" if fails[n] else f"{c.median_seconds(n):.3f} s" for n in ["profiler"] + others]
        ratios = ["—" if fails[o] or fails["profiler"] else f"{c.median_ratio(o):.2f}" for o in others]
        digits = ["—" if fails[n] else digits_right(c.last(n).result, c.exact) for n in ["profiler"] + others]
        peak = f"{c.peak_mib('profiler'):.0f} MiB"
        rows.append([f"{count_label(c.count)} `{c.kind}`"] + times + ratios + [peak] + digits)
    return markdown(header, rows)


def stdin_table(comparisons):
    """The profiler's two routes to the same file: the path, and standard input
    through a pipe, with the ratio of each round's times."""
    header = ["file", "from the file", "through a pipe", "pipe ÷ file", "peak memory: file", "peak memory: pipe",
              "memory target", "same result"]
    rows = []
    for c in comparisons:
        size = c.path.stat().st_size
        target = (size + size / 8) / 2**20 + 64
        same = "yes" if c.last("profiler").result == c.last(STDIN_ROUTE).result else "no"
        rows.append([f"{count_label(c.count)} `{c.kind}`", f"{c.median_seconds('profiler'):.3f} s",
                     f"{c.median_seconds(STDIN_ROUTE):.3f} s", f"{c.median_ratio(STDIN_ROUTE):.2f}",
                     f"{c.peak_mib('profiler'):.0f} MiB", f"{c.peak_mib(STDIN_ROUTE):.0f} MiB", f"{target:.0f} MiB",
                     same])
    return markdown(header, rows)


def last_allowed_core():
    return max(os.sched_getaffinity(0))


def core_beside(core):
    """Another core the script may use, for `cat`: the next lower one, else any."""
    others = sorted(os.sched_getaffinity(0) - {core})
    below = [c for c in others if c < core]
    return below[-1] if below else (others[0] if others else core)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--profiler", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--runs", type=int, default=5, help="rounds: each tool once per round")
    parser.add_argument("--writer", help="write_shaped_file, which writes the files "
                        "(default: the one of the profiler's build tree)")
    parser.add_argument("--kinds", help="comma-separated (default: all); write_shaped_file --shapes lists the shapes, "
                        "and nan_first is integers after a nan")
    parser.add_argument("--counts", help="comma-separated token counts for every kind "
                        "(default: 1M and 10M for integers, decimals and mix, 10M for the others)")
    parser.add_argument("--core", type=int, default=last_allowed_core(), help="the core every run is pinned to")
    parser.add_argument("--cat-core", type=int, help="the core of `cat` that feeds the profiler's standard input "
                        "(default: the next core below --core)")
    parser.add_argument("--jobs", type=int, default=4, help="files generated at once")
    args = parser.parse_args()
    cat_core = core_beside(args.core) if args.cat_core is None else args.cat_core

    directory = Path(args.data)
    directory.mkdir(parents=True, exist_ok=True)
    writer = args.writer or str(Path(args.profiler).resolve().parents[1] / "reference" / "write_shaped_file")
    kinds = shapes.kinds(writer)
    counts = [int(c) for c in args.counts.split(",")] if args.counts else None
    names = args.kinds.split(",") if args.kinds else list(kinds)
    files = [(name, count) for name in names for count in counts or kinds[name].counts]
    files.sort(key=lambda file: -file[1])  # the largest files first, kinds in their order within a size
    with ProcessPoolExecutor(args.jobs) as pool:  # before any timing, so that no run shares the machine with it
        generate = functools.partial(shapes.generate, writer, directory)
        generated = list(pool.map(generate, [kinds[name] for name, _ in files], [count for _, count in files]))

    tool_list = tools(os.path.abspath(args.profiler))
    print(f"{args.runs} rounds per file on core {args.core} (cat for {STDIN_ROUTE} on core {cat_core}); in each "
          "round every tool once, in alternation; ratio = median over the rounds of the tool's time / the profiler's time")
    comparisons = []
    for (kind, count), (path, exact) in zip(files, generated):
        comparisons.append(compare(kind, count, path, exact, args.runs, tool_list, args.core, cat_core))
        print_details(comparisons[-1])
    others = [t.name for t in tool_list[1:] if t.name != STDIN_ROUTE]
    print("\nThe README's tables:\n\n" + files_table(comparisons, kinds) + "\n\n" + results_table(comparisons, others)
          + "\n\nStandard input:\n\n" + stdin_table(comparisons))


if __name__ == "__main__":
    main()
