"""The shapes of the comparison's data files, their fixed-seed generation and
the exact sample standard deviation of each file.

Every token a shape makes comes with its exact value as mantissa × 10^exponent
(two integers), so the sums are kept exactly per exponent and the standard
deviation is computed once at the end to EXACT_DIGITS significant digits."""

import random
from collections import defaultdict
from dataclasses import dataclass
from decimal import Decimal, localcontext
from math import isqrt
from typing import Callable, Optional

EXACT_DIGITS = 50  # significant digits of the exact standard deviation


def integer_token(rng):
    value = rng.randrange(1_000_000)
    return str(value), value, 0


def decimal_token(rng):
    whole = rng.randrange(10_000)
    places = rng.randint(1, 6)
    fraction = rng.randrange(10**places)
    return f"{whole}.{fraction:0{places}d}", whole * 10**places + fraction, -places


def mixed_token(rng):
    return integer_token(rng) if rng.random() < 0.5 else decimal_token(rng)


def half_zero_token(rng):
    return ("0", 0, 0) if rng.random() < 0.5 else decimal_token(rng)


def hundredths_text(hundredths):
    sign = "-" if hundredths < 0 else ""
    whole, cents = divmod(abs(hundredths), 100)
    return f"{sign}{whole}.{cents:02d}"


def signed_reading_token(rng):
    hundredths = rng.randint(-5000, 5000)
    return hundredths_text(hundredths), hundredths, -2


def price_token(rng):
    cents = rng.randint(1, 99_999)
    return hundredths_text(cents), cents, -2


def one_digit_token(rng):
    digit = rng.randrange(10)
    return str(digit), digit, 0


def zero_token(rng):
    return "0", 0, 0


def exponent_token(rng, lowest, highest, signed):
    """Seven significant digits in C's %e form: -4.183920e+127."""
    mantissa = rng.randrange(10**6, 10**7)
    exponent = rng.randint(lowest, highest)
    negative = signed and rng.random() < 0.5
    digits = str(mantissa)
    text = f"{'-' if negative else ''}{digits[0]}.{digits[1:]}e{exponent:+03d}"
    return text, -mantissa if negative else mantissa, exponent - 6


def long_decimal_token(rng):
    """35 to 40 significant digits, one to six of them before the point."""
    count = rng.randint(35, 40)
    digits = str(rng.randrange(10 ** (count - 1), 10**count))
    whole = rng.randint(1, 6)
    return f"{digits[:whole]}.{digits[whole:]}", int(digits), whole - count


def seventy_digit_token(rng):
    value = rng.randrange(10**69, 10**70)
    return str(value), value, 0


@dataclass(frozen=True)
class Shape:
    what: str  # what its values are, for the table of files
    make: Callable  # rng -> (text, mantissa, exponent)
    counts: tuple = (10_000_000,)  # the default sizes of its files
    first: Optional[str] = None  # a leading token that makes the exact result not a number


SHAPES = {
    "integers": Shape("0 … 999999", integer_token, (1_000_000, 10_000_000)),
    "decimals": Shape("0 … 9999 with 1–6 fraction digits", decimal_token, (1_000_000, 10_000_000)),
    "mix": Shape("integers and decimals, half each", mixed_token, (1_000_000, 10_000_000)),
    "half-zeros": Shape("`0` or a decimal as above, half each", half_zero_token),
    "nan-first": Shape("`nan`, then integers", integer_token, first="nan"),
    "signed-readings": Shape("−50.00 … 50.00", signed_reading_token),
    "scientific": Shape("seven digits, exponents −300 … 300, both signs",
                        lambda rng: exponent_token(rng, -300, 300, True)),
    "long-decimals": Shape("35–40 significant digits, 1–6 before the point", long_decimal_token),
    "one-digit": Shape("0 … 9", one_digit_token),
    "prices": Shape("0.01 … 999.99", price_token),
    "zeros": Shape("every value 0", zero_token),
    "huge-exponents": Shape("seven digits, exponents 100 … 300", lambda rng: exponent_token(rng, 100, 300, False)),
    "tiny-exponents": Shape("seven digits, exponents −300 … −100", lambda rng: exponent_token(rng, -300, -100, False)),
    "70-digit-integers": Shape("70 digits", seventy_digit_token),
}


def exact_stddev(count, sums, sums_of_squares):
    """sqrt((N Σx² − (Σx)²) / (N (N − 1))) from exact sums kept per exponent."""
    lowest = min(sums)
    total = sum(s * 10 ** (e - lowest) for e, s in sums.items())
    total_of_squares = sum(s * 10 ** (2 * (e - lowest)) for e, s in sums_of_squares.items())
    numerator = count * total_of_squares - total * total
    denominator = count * (count - 1)
    if numerator == 0:
        return Decimal(0)
    with localcontext() as context:
        context.prec = EXACT_DIGITS + 10
        # sqrt(a / b) = sqrt(a b) / b with an exact integer root, rounded once by the division
        spare = 10 ** (2 * (EXACT_DIGITS + 10))
        root = Decimal(isqrt(numerator * denominator * spare)) / Decimal(denominator)
        context.prec = EXACT_DIGITS
        return (+root).scaleb(lowest - (EXACT_DIGITS + 10))


def generate(directory, kind, count):
    """One number per line, a fixed seed per file; the exact result is kept beside
    it, written last, so a file without one is made again."""
    path = directory / f"{kind}-{count}.txt"
    exact_path = path.with_suffix(".exact")
    if path.exists() and exact_path.exists():
        return path, Decimal(exact_path.read_text().strip())
    shape = SHAPES[kind]
    rng = random.Random(f"{kind}-{count}")
    sums, sums_of_squares = defaultdict(int), defaultdict(int)
    with open(path, "w") as out:
        remaining = count
        if shape.first is not None:
            out.write(shape.first + "\n")
            remaining -= 1
        while remaining:
            lines = []
            for _ in range(min(100_000, remaining)):
                text, mantissa, exponent = shape.make(rng)
                lines.append(text)
                sums[exponent] += mantissa
                sums_of_squares[exponent] += mantissa * mantissa
            remaining -= len(lines)
            out.write("\n".join(lines) + "\n")
    exact = Decimal("nan") if shape.first is not None else exact_stddev(count, sums, sums_of_squares)
    exact_path.write_text(f"{exact}\n")
    return path, exact
