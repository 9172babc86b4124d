"""The exact sample standard deviation of number texts, for the exact check of
the profiler's results and for the comparison bench.

Every text is taken at its exact decimal value, mantissa × 10^exponent (two
integers), and the sums are kept exactly per exponent, so that files of
millions of values need no rational arithmetic; the root is taken once at the
end, to as many significant digits as asked."""

from collections import defaultdict
from dataclasses import dataclass, field
from decimal import Decimal, localcontext
from fractions import Fraction
from math import isqrt


def decimal_parts(token):
    """(mantissa, exponent) of the text's exact value; None for a NaN or an infinity."""
    lower = token.lower()
    if "nan" in lower or "inf" in lower:
        return None
    if "0x" in lower:
        value = Fraction(float.fromhex(token))
        twos = value.denominator.bit_length() - 1  # a power of two: m / 2^k = m 5^k / 10^k
        return value.numerator * 5**twos, -twos
    significand, _, exponent = lower.partition("e")
    whole, _, fraction = significand.partition(".")
    return int(whole + fraction), int(exponent or 0) - len(fraction)


@dataclass
class ExactSums:
    count: int = 0
    finite: bool = True
    sums: dict = field(default_factory=lambda: defaultdict(int))  # exponent -> sum of mantissas
    squares: dict = field(default_factory=lambda: defaultdict(int))  # exponent -> sum of squared mantissas

    def add(self, token):
        self.count += 1
        parts = decimal_parts(token)
        if parts is None:
            self.finite = False
            return
        mantissa, exponent = parts
        self.sums[exponent] += mantissa
        self.squares[exponent] += mantissa * mantissa

    def _scaled(self):
        """N, Σx and Σx² as integers in units of 10^lowest and 10^(2 lowest), and lowest."""
        lowest = min(self.sums)
        total = sum(s * 10 ** (e - lowest) for e, s in self.sums.items())
        total_of_squares = sum(s * 10 ** (2 * (e - lowest)) for e, s in self.squares.items())
        return total, total_of_squares, lowest

    def stddev(self, digits):
        """sqrt((N Σx² − (Σx)²) / (N (N − 1))) to `digits` significant digits; NaN with a NaN or an infinity."""
        if not self.finite:
            return Decimal("nan")
        total, total_of_squares, lowest = self._scaled()
        numerator = self.count * total_of_squares - total * total
        denominator = self.count * (self.count - 1)
        if numerator == 0:
            return Decimal(0)
        with localcontext() as context:
            context.prec = digits + 10
            # sqrt(a / b) = sqrt(a b) / b with an exact integer root, rounded once by the division
            spare = 10 ** (2 * (digits + 10))
            root = Decimal(isqrt(numerator * denominator * spare)) / Decimal(denominator)
            context.prec = digits
            return (+root).scaleb(lowest - (digits + 10))

    def condition(self):
        """Σx² over Σ(x − mean)²: how many digits the one-pass formula's
        subtraction cancels; None where the values have no spread."""
        total, total_of_squares, _ = self._scaled()
        deviations = self.count * total_of_squares - total * total
        return Fraction(self.count * total_of_squares, deviations) if deviations else None
