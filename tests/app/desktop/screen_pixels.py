"""The calculator's display frame as it shows on the X screen, read pixel by
pixel from the root window (a window that reaches beyond the screen cannot
be read itself).

Import this only once the session's display is in the environment.
"""
import math
import time

from Xlib import X, display

BACKGROUND = (0x22, 0x22, 0x22)
DISPLAY_FILL = (0x1E, 0x1E, 0x2F)
BORDER = (0x00, 0xFF, 0xD1)
# The expression line's grey has more red than any colour of the frame, the
# window or the keys (or any blend of them), so more red than these means ink.
MOST_RED_OF_THE_FRAME = max(colour[0] for colour in (BACKGROUND, DISPLAY_FILL, BORDER))


class Frame:
    """The frame's outer edges, inclusive pixel coordinates, and corner radius."""

    def __init__(self, left, top, right, bottom, radius):
        self.left, self.top, self.right, self.bottom, self.radius = left, top, right, bottom, radius

    def __repr__(self):
        return f"frame ({self.left}, {self.top})-({self.right}, {self.bottom}) radius {self.radius}"

    def inside_inner_edge(self, x, y, border=1):
        """Whether the centre of pixel (x, y) lies inside the border and the rounded corners."""
        if not (self.left + border <= x <= self.right - border and self.top + border <= y <= self.bottom - border):
            return False
        cx, cy = x + 0.5, y + 0.5
        corner_x = min(max(cx, self.left + self.radius), self.right + 1 - self.radius)
        corner_y = min(max(cy, self.top + self.radius), self.bottom + 1 - self.radius)
        return math.hypot(cx - corner_x, cy - corner_y) <= self.radius - border


def expected_frame(width, height):
    """Where the layout puts the frame in a window of this size, to a pixel or so."""
    scale = min(width / 940, height / 580)
    left = (width - 940 * scale) / 2
    top = (height - 580 * scale) / 2
    return Frame(left + 20 * scale, top + 30 * scale, left + 920 * scale - 1, top + 190 * scale - 1,
                 round(12 * scale))


class Screen:
    def __init__(self):
        self._display = display.Display()
        self._root = self._display.screen().root
        self.width = self._display.screen().width_in_pixels
        self.height = self._display.screen().height_in_pixels

    def raw(self, x, y, width, height):
        """The pixels of a rectangle as bytes, four a pixel: blue, green, red, unused."""
        return self._root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data

    def pixels(self, x, y, width, height):
        data = self.raw(x, y, width, height)
        return [(data[i + 2], data[i + 1], data[i]) for i in range(0, len(data), 4)]

    def find_frame(self, expected, slack=2.5):
        """The frame, found by the display's fill through its middle, if it lies
        within slack pixels of where it is expected; None otherwise."""
        middle_x = int((expected.left + expected.right) / 2)
        middle_y = int((expected.top + expected.bottom) / 2)
        row = self.pixels(0, middle_y, self.width, 1)
        column = self.pixels(middle_x, 0, 1, self.height)
        if row[middle_x] != DISPLAY_FILL:
            return None
        left, right = _run_around(row, middle_x, DISPLAY_FILL)
        top, bottom = _run_around(column, middle_y, DISPLAY_FILL)
        # The fill lies inside the border, or over it where an edge is lost.
        found = Frame(left - 1, top - 1, right + 1, bottom + 1, expected.radius)
        near = all(abs(getattr(found, side) - getattr(expected, side)) <= slack
                   for side in ("left", "top", "right", "bottom"))
        return found if near else None

    def missing_edges(self, frame):
        """The edges whose straight part, between the corners, is not all in the border colour."""
        corner = frame.radius + 1
        inner_height = frame.bottom - frame.top + 1 - 2 * corner
        inner_width = frame.right - frame.left + 1 - 2 * corner
        edges = {
            "left": self.pixels(frame.left, frame.top + corner, 1, inner_height),
            "right": self.pixels(frame.right, frame.top + corner, 1, inner_height),
            "top": self.pixels(frame.left + corner, frame.top, inner_width, 1),
            "bottom": self.pixels(frame.left + corner, frame.bottom, inner_width, 1),
        }
        return {side: f"{sum(p != BORDER for p in line)} of {len(line)} pixels not in the border colour"
                for side, line in edges.items() if any(p != BORDER for p in line)}

    def settled(self, width, height, pause=0.05):
        """The top-left width x height of the screen if it stays the same over
        a short pause, None while it changes."""
        first = self.raw(0, 0, width, height)
        time.sleep(pause)
        return first if self.raw(0, 0, width, height) == first else None

    @staticmethod
    def ink_outside(frame, width, data):
        """The pixels of a width pixels wide picture with the expression's ink
        that lie outside the frame's inner edge."""
        reds = data[2::4]
        inked = reds.translate(bytes(0 if value <= MOST_RED_OF_THE_FRAME else 1 for value in range(256)))
        outside = []
        position = inked.find(1)
        while position >= 0:
            x, y = position % width, position // width
            if not frame.inside_inner_edge(x, y):
                outside.append((x, y))
            position = inked.find(1, position + 1)
        return outside


def _run_around(line, start, colour):
    first = last = start
    while first > 0 and line[first - 1] == colour:
        first -= 1
    while last < len(line) - 1 and line[last + 1] == colour:
        last += 1
    return first, last
