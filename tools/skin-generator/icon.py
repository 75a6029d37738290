"""The application icon for the desktop: an eye whose iris is a camera lens, on a key of the skin,
with the red dot of a live picture. Drawn once for every hicolor size a menu or a dock asks for."""

import canvas as cv
import glyphs as g
import styles as s

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
WHITE = (0.93, 0.96, 1.0, 1)
IRIS_INNER = (0.55, 0.86, 1.0, 1)
IRIS_OUTER = (0.10, 0.42, 0.70, 1)
PUPIL = (0.04, 0.06, 0.10, 1)
GLINT = (1, 1, 1, 0.85)
LIVE = (0.92, 0.22, 0.20, 1)


def intersection(first, second):
    """Where both shapes are; the bounds of the first."""
    return (lambda x, y: max(first[0](x, y), second[0](x, y)), first[1])


def eye(f):
    """An almond of two circle arcs that meet at (0.12, 0.5) and (0.88, 0.5)."""
    half_width, half_height = 0.38, 0.22
    radius = (half_width ** 2 + half_height ** 2) / (2 * half_height)
    offset = radius - half_height
    return intersection(g.disc(f, 0.5, 0.5 + offset, radius), g.disc(f, 0.5, 0.5 - offset, radius))


def draw_icon(size):
    picture = cv.Canvas(size, size)
    f = g.Frame(0, 0, size)
    tile = (0.03, 0.03, 0.97, 0.97)
    top, bottom = s.FILL[s.NORMAL]
    picture.fill(g.rect(f, *tile, 0.2), cv.solid(s.BORDER[s.FOCUS]))
    picture.fill(g.rect(f, tile[0] + 0.03, tile[1] + 0.03, tile[2] - 0.03, tile[3] - 0.03, 0.17),
                 cv.vertical_gradient(top, bottom, f.length(0.06), f.length(0.94)))
    picture.fill(eye(f), cv.solid(WHITE))
    centre = f.point(0.5, 0.5)
    picture.fill(g.disc(f, 0.5, 0.5, 0.17),
                 cv.radial_gradient(IRIS_INNER, IRIS_OUTER, *centre, f.length(0.17)))
    picture.fill(g.disc(f, 0.5, 0.5, 0.075), cv.solid(PUPIL))
    picture.fill(g.disc(f, 0.455, 0.455, 0.03), cv.solid(GLINT))
    picture.fill(g.disc(f, 0.8, 0.2, 0.07), cv.solid(LIVE))
    return picture


def write_icons(folder):
    """folder/SIZExSIZE/apps/pocketeye.png, the layout of the hicolor theme."""
    for size in SIZES:
        target = folder / f"{size}x{size}" / "apps"
        target.mkdir(parents=True, exist_ok=True)
        (target / "pocketeye.png").write_bytes(cv.png_bytes(draw_icon(size)))
