"""A small anti-aliased raster: shapes are signed distance functions, painted source-over."""

import math
import struct
import zlib


def clamp(value, low=0.0, high=1.0):
    return max(low, min(high, value))


class Canvas:
    """Straight (not premultiplied) RGBA pixels, each channel 0..1. Its scale is how many pixels
    it has for each pixel of the image's own size: drawings measure what they draw by the canvas,
    and multiply their few fixed widths by the scale."""

    def __init__(self, width, height, colour=(0, 0, 0, 0), scale=1):
        self.width = width
        self.height = height
        self.scale = scale
        self.pixels = [list(colour) for _ in range(width * height)]

    def blend(self, x, y, colour, coverage):
        alpha = colour[3] * coverage
        if alpha <= 0:
            return
        pixel = self.pixels[y * self.width + x]
        out_alpha = alpha + pixel[3] * (1 - alpha)
        for i in range(3):
            pixel[i] = (colour[i] * alpha + pixel[i] * pixel[3] * (1 - alpha)) / out_alpha
        pixel[3] = out_alpha

    def fill(self, shape, paint):
        """Paints shape (distance, bounds) with paint(x, y) -> colour."""
        distance, (left, top, right, bottom) = shape
        for y in range(max(0, int(top) - 1), min(self.height, int(math.ceil(bottom)) + 1)):
            for x in range(max(0, int(left) - 1), min(self.width, int(math.ceil(right)) + 1)):
                coverage = clamp(0.5 - distance(x + 0.5, y + 0.5))
                if coverage > 0:
                    self.blend(x, y, paint(x + 0.5, y + 0.5), coverage)

    def rgba_bytes(self):
        return bytes(round(clamp(c) * 255) for pixel in self.pixels for c in pixel)

    def rgb_bytes(self, backdrop=(0, 0, 0)):
        out = bytearray()
        for pixel in self.pixels:
            out += bytes(round(clamp(c * pixel[3] + b * (1 - pixel[3])) * 255)
                         for c, b in zip(pixel[:3], backdrop))
        return bytes(out)


def solid(colour):
    return lambda x, y: colour


def vertical_gradient(top_colour, bottom_colour, top, bottom):
    def paint(x, y):
        t = clamp((y - top) / max(1e-6, bottom - top))
        return tuple(a + (b - a) * t for a, b in zip(top_colour, bottom_colour))
    return paint


def rounded_rect(left, top, right, bottom, radius):
    cx, cy = (left + right) / 2, (top + bottom) / 2
    hw, hh = (right - left) / 2 - radius, (bottom - top) / 2 - radius

    def distance(x, y):
        qx, qy = abs(x - cx) - hw, abs(y - cy) - hh
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - radius
    return distance, (left, top, right, bottom)


def circle(cx, cy, radius):
    return (lambda x, y: math.hypot(x - cx, y - cy) - radius,
            (cx - radius, cy - radius, cx + radius, cy + radius))


def ring(cx, cy, radius, thickness):
    return (lambda x, y: abs(math.hypot(x - cx, y - cy) - radius) - thickness / 2,
            (cx - radius - thickness, cy - radius - thickness,
             cx + radius + thickness, cy + radius + thickness))


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = clamp(((x - ax) * dx + (y - ay) * dy) / max(1e-9, dx * dx + dy * dy))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def line(points, thickness):
    """A stroke through points with round joins and caps."""
    pairs = list(zip(points, points[1:]))
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    pad = thickness
    return (lambda x, y: min(segment_distance(x, y, *a, *b) for a, b in pairs) - thickness / 2,
            (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad))


def polygon(points):
    """A filled polygon (even-odd rule)."""
    edges = list(zip(points, points[1:] + points[:1]))
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def distance(x, y):
        nearest = min(segment_distance(x, y, *a, *b) for a, b in edges)
        inside = False
        for (ax, ay), (bx, by) in edges:
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -nearest if inside else nearest
    return distance, (min(xs), min(ys), max(xs), max(ys))


def union(*shapes):
    return (lambda x, y: min(s[0](x, y) for s in shapes),
            (min(s[1][0] for s in shapes), min(s[1][1] for s in shapes),
             max(s[1][2] for s in shapes), max(s[1][3] for s in shapes)))


def subtract(shape, hole):
    return (lambda x, y: max(shape[0](x, y), -hole[0](x, y)), shape[1])


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png_bytes(canvas):
    """An 8-bit RGBA PNG of the canvas."""
    raw = canvas.rgba_bytes()
    stride = canvas.width * 4
    rows = b"".join(b"\x00" + raw[y * stride:(y + 1) * stride] for y in range(canvas.height))
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) +
            _chunk(b"IDAT", zlib.compress(rows, 9)) + _chunk(b"IEND", b""))


def arc_points(cx, cy, radius, start_degrees, end_degrees, count=16):
    """Points along a circle, angles clockwise from the right (y grows downward)."""
    step = (end_degrees - start_degrees) / count
    return [(cx + radius * math.cos(math.radians(start_degrees + i * step)),
             cy + radius * math.sin(math.radians(start_degrees + i * step)))
            for i in range(count + 1)]


def radial_gradient(inner_colour, outer_colour, cx, cy, radius):
    def paint(x, y):
        t = clamp(math.hypot(x - cx, y - cy) / radius)
        return tuple(a + (b - a) * t for a, b in zip(inner_colour, outer_colour))
    return paint
