"""The comparison's data files: every shape of the one table of shapes
(reference/data_shapes.h), which write_shaped_file writes one value a line from
a fixed seed, and the exact sample standard deviation of each file
(reference/exact_stddev.py), taken of the values as the lines hold them."""

import subprocess
import sys
from dataclasses import dataclass
from decimal import Decimal
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "reference"))
from exact_stddev import ExactSums  # noqa: E402

EXACT_DIGITS = 50  # significant digits of the exact standard deviation
SEED = 1  # a file of a million values is the first million of one of ten million
BOTH_SIZES = ("integers", "decimals", "mix")  # how the time grows: at 1M and 10M; the others at 10M


@dataclass(frozen=True)
class Kind:
    name: str  # the file's, in the tables
    shape: str  # the row of the table of shapes
    what: str  # what its values are, for the table of files
    counts: tuple  # the default sizes of its files
    placements: tuple = ()  # TEXT@TOKEN: chosen texts at chosen tokens


def kinds(writer):
    """Every shape the writer knows, by name, and the files made of one with a text placed in it."""
    listed = subprocess.run([writer, "--shapes"], capture_output=True, text=True, check=True).stdout
    found = {}
    for line in listed.splitlines():
        name, what = line.split("\t")
        found[name] = Kind(name, name, what, (1_000_000, 10_000_000) if name in BOTH_SIZES else (10_000_000,))
    found["nan_first"] = Kind("nan_first", "integers", "`nan`, then integers", (10_000_000,), ("nan@0",))
    return found


def generate(writer, directory, kind, count):
    """A fixed seed per file; the exact result is kept beside it, written last,
    so that a file without one is made again. Delete the files after a change
    of a shape's row."""
    path = directory / f"{kind.name}_{count}.txt"
    exact_path = path.with_suffix(".exact")
    if path.exists() and exact_path.exists():
        return path, Decimal(exact_path.read_text().strip())
    with open(path, "wb") as out:
        subprocess.run([writer, "--lines", kind.shape, str(SEED), str(count), *kind.placements], stdout=out, check=True)
    sums = ExactSums()
    with open(path) as data:
        for line in data:
            sums.add(line.strip())
    exact = sums.stddev(EXACT_DIGITS)
    exact_path.write_text(f"{exact}\n")
    return path, exact
