"""The pictograms of the skin, drawn in a unit square (x right, y down) that a Frame maps to
pixels. Each glyph is a list of shapes."""

import math

import canvas as cv

STROKE = 0.11  # line width of outline glyphs, in glyph units


class Frame:
    """Maps the unit square onto a pixel square at (left, top) with the given side."""

    def __init__(self, left, top, side):
        self.left = left
        self.top = top
        self.side = side

    def point(self, u, v):
        return (self.left + u * self.side, self.top + v * self.side)

    def points(self, pairs):
        return [self.point(u, v) for u, v in pairs]

    def length(self, units):
        return units * self.side


def rotate(pairs, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [(0.5 + (u - 0.5) * c - (v - 0.5) * s, 0.5 + (u - 0.5) * s + (v - 0.5) * c)
            for u, v in pairs]


def mirror(pairs):
    return [(1 - u, v) for u, v in pairs]


def polygon(f, pairs):
    return cv.polygon(f.points(pairs))


def stroke(f, pairs, width=STROKE):
    return cv.line(f.points(pairs), f.length(width))


def disc(f, u, v, r):
    return cv.circle(*f.point(u, v), f.length(r))


def rect(f, u0, v0, u1, v1, r=0.0):
    return cv.rounded_rect(*f.point(u0, v0), *f.point(u1, v1), f.length(r))


def arc(f, u, v, r, start, end, width=STROKE):
    return cv.line(cv.arc_points(*f.point(u, v), f.length(r), start, end), f.length(width))


UP_ARROW = [(0.5, 0.08), (0.88, 0.5), (0.63, 0.5), (0.63, 0.92), (0.37, 0.92), (0.37, 0.5),
            (0.12, 0.5)]


def arrow(degrees):
    """An arrow pointing up, turned clockwise by degrees."""
    return lambda f: [polygon(f, rotate(UP_ARROW, degrees))]


def home(f):
    return [polygon(f, [(0.5, 0.08), (0.94, 0.5), (0.8, 0.5), (0.8, 0.92), (0.6, 0.92),
                        (0.6, 0.64), (0.4, 0.64), (0.4, 0.92), (0.2, 0.92), (0.2, 0.5),
                        (0.06, 0.5)])]


def magnifier(f, sign):
    shapes = [cv.ring(*f.point(0.42, 0.42), f.length(0.27), f.length(0.1)),
              stroke(f, [(0.63, 0.63), (0.88, 0.88)], 0.15),
              stroke(f, [(0.3, 0.42), (0.54, 0.42)], 0.08)]
    if sign == "+":
        shapes.append(stroke(f, [(0.42, 0.3), (0.42, 0.54)], 0.08))
    return shapes


def zoom_in(f):
    return magnifier(f, "+")


def zoom_out(f):
    return magnifier(f, "-")


def speaker(f):
    return [polygon(f, [(0.08, 0.36), (0.26, 0.36), (0.5, 0.14), (0.5, 0.86), (0.26, 0.64),
                        (0.08, 0.64)])]


def audio(f):
    return speaker(f) + [arc(f, 0.5, 0.5, 0.18, -45, 45, 0.09),
                         arc(f, 0.5, 0.5, 0.34, -50, 50, 0.09)]


def audio_mute(f):
    return speaker(f) + [stroke(f, [(0.62, 0.36), (0.9, 0.64)], 0.1),
                         stroke(f, [(0.9, 0.36), (0.62, 0.64)], 0.1)]


def snapshot(f):
    body = cv.union(rect(f, 0.06, 0.28, 0.94, 0.84, 0.08),
                    polygon(f, [(0.3, 0.29), (0.38, 0.16), (0.62, 0.16), (0.7, 0.29)]))
    return [cv.subtract(body, disc(f, 0.5, 0.56, 0.21)), disc(f, 0.5, 0.56, 0.12)]


def video_camera(f):
    body = cv.union(rect(f, 0.04, 0.28, 0.66, 0.76, 0.08),
                    polygon(f, [(0.64, 0.46), (0.96, 0.28), (0.96, 0.76), (0.64, 0.58)]))
    return [cv.subtract(body, disc(f, 0.3, 0.52, 0.12))]


def corners(f, inset, reach):
    a, b = inset, 1 - inset
    return [stroke(f, [(a, a + reach), (a, a), (a + reach, a)]),
            stroke(f, [(b - reach, a), (b, a), (b, a + reach)]),
            stroke(f, [(b, b - reach), (b, b), (b - reach, b)]),
            stroke(f, [(a + reach, b), (a, b), (a, b - reach)])]


def full_screen(f):
    return corners(f, 0.1, 0.26) + [rect(f, 0.34, 0.38, 0.66, 0.62, 0.04)]


def digital_ptz(f):
    inner = Frame(*f.point(0.2, 0.2), f.length(0.6))
    return corners(f, 0.08, 0.2) + zoom_in(inner)


def back(f):
    path = [(0.36, 0.34), (0.62, 0.34)] + [
        (0.62 + 0.24 * math.cos(math.radians(a)), 0.58 + 0.24 * math.sin(math.radians(a)))
        for a in range(-90, 91, 15)] + [(0.36, 0.82)]
    return [polygon(f, [(0.06, 0.34), (0.4, 0.1), (0.4, 0.58)]), stroke(f, path, 0.12)]


def grid(count):
    def draw(f):
        gap = 0.08
        cell = (0.84 - gap * (count - 1)) / count
        shapes = []
        for row in range(count):
            for column in range(count):
                u = 0.08 + column * (cell + gap)
                v = 0.08 + row * (cell + gap)
                shapes.append(rect(f, u, v, u + cell, v + cell, 0.03))
        return shapes
    return draw


PREVIOUS = [[(0.5, 0.2), (0.5, 0.8), (0.1, 0.5)], [(0.9, 0.2), (0.9, 0.8), (0.5, 0.5)]]


def previous_page(f):
    return [polygon(f, pairs) for pairs in PREVIOUS]


def next_page(f):
    return [polygon(f, mirror(pairs)) for pairs in PREVIOUS]


def refresh(f):
    # A circular arrow whose head sits at the arc's start and points against its sweep.
    start = math.radians(-40)
    px, py = 0.5 + 0.32 * math.cos(start), 0.5 + 0.32 * math.sin(start)
    tx, ty = math.sin(start), -math.cos(start)
    nx, ny = math.cos(start), math.sin(start)
    head = [(px + tx * 0.26, py + ty * 0.26), (px + nx * 0.19, py + ny * 0.19),
            (px - nx * 0.19, py - ny * 0.19)]
    return [arc(f, 0.5, 0.5, 0.32, -30, 250, 0.12), polygon(f, head)]


def play(f):
    return [polygon(f, [(0.24, 0.1), (0.24, 0.9), (0.9, 0.5)])]


def preset_go(f):
    pin = cv.union(disc(f, 0.5, 0.38, 0.3),
                   polygon(f, [(0.25, 0.52), (0.75, 0.52), (0.5, 0.95)]))
    return [cv.subtract(pin, disc(f, 0.5, 0.38, 0.12))]


def scroll_up(f):
    return [polygon(f, [(0.5, 0.18), (0.88, 0.78), (0.12, 0.78)])]


def scroll_down(f):
    return [polygon(f, [(0.5, 0.82), (0.88, 0.22), (0.12, 0.22)])]


def check(f):
    return [stroke(f, [(0.14, 0.52), (0.4, 0.78), (0.88, 0.24)], 0.14)]


def cross(f):
    return [stroke(f, [(0.18, 0.18), (0.82, 0.82)], 0.14),
            stroke(f, [(0.82, 0.18), (0.18, 0.82)], 0.14)]


def save(f):
    body = rect(f, 0.1, 0.1, 0.9, 0.9, 0.07)
    body = cv.subtract(body, rect(f, 0.24, 0.56, 0.76, 0.84, 0.02))
    body = cv.subtract(body, rect(f, 0.3, 0.1, 0.7, 0.36))
    return [body, rect(f, 0.54, 0.15, 0.64, 0.31)]


def server(f):
    shapes = []
    for k in range(3):
        v = 0.1 + k * 0.28
        unit = cv.subtract(rect(f, 0.12, v, 0.88, v + 0.22, 0.04), disc(f, 0.74, v + 0.11, 0.045))
        shapes.append(cv.subtract(unit, rect(f, 0.22, v + 0.09, 0.52, v + 0.13)))
    return shapes


def io_switch(f):
    outline = rect(f, 0.06, 0.3, 0.94, 0.7, 0.2)
    pill = cv.subtract(outline, rect(f, 0.15, 0.39, 0.85, 0.61, 0.11))
    return [pill, disc(f, 0.7, 0.5, 0.14), disc(f, 0.3, 0.5, 0.06)]


def power(f):
    return [arc(f, 0.5, 0.54, 0.32, -50, 230, 0.12), stroke(f, [(0.5, 0.1), (0.5, 0.48)], 0.12)]


def nothing(f):
    return []
