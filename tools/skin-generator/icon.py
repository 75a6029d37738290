"""The application icon for the desktop: an eye whose iris is a camera lens, on a key of the skin,
with the red dot of a live picture. Drawn once for every hicolor size a menu or a dock asks for,
and once as SVG (the theme's scalable size) from the same shapes."""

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


EYE_HALF_WIDTH, EYE_HALF_HEIGHT = 0.38, 0.22
EYE_RADIUS = (EYE_HALF_WIDTH ** 2 + EYE_HALF_HEIGHT ** 2) / (2 * EYE_HALF_HEIGHT)


def eye(f):
    """An almond of two circle arcs that meet at (0.12, 0.5) and (0.88, 0.5)."""
    offset = EYE_RADIUS - EYE_HALF_HEIGHT
    return intersection(g.disc(f, 0.5, 0.5 + offset, EYE_RADIUS),
                        g.disc(f, 0.5, 0.5 - offset, EYE_RADIUS))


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
    """folder/SIZExSIZE/apps/pocketeye.png and folder/scalable/apps/pocketeye.svg, the layout of
    the hicolor theme."""
    for size in SIZES:
        target = folder / f"{size}x{size}" / "apps"
        target.mkdir(parents=True, exist_ok=True)
        (target / "pocketeye.png").write_bytes(cv.png_bytes(draw_icon(size)))
    scalable = folder / "scalable" / "apps"
    scalable.mkdir(parents=True, exist_ok=True)
    (scalable / "pocketeye.svg").write_text(draw_svg())


SVG_SIDE = 256


def svg_colour(colour):
    red, green, blue, _ = colour
    return f"#{round(red * 255):02x}{round(green * 255):02x}{round(blue * 255):02x}"


def svg_fill(paint):
    """The fill attributes of a colour, or of a paint server's reference such as url(#iris)."""
    if isinstance(paint, str):
        return f'fill="{paint}"'
    opacity = "" if paint[3] == 1 else f' fill-opacity="{paint[3]:g}"'
    return f'fill="{svg_colour(paint)}"{opacity}'


def svg_length(unit):
    return f"{unit * SVG_SIDE:g}"


def svg_rect(left, top, right, bottom, radius, paint):
    return (f'<rect x="{svg_length(left)}" y="{svg_length(top)}" width="{svg_length(right - left)}" '
            f'height="{svg_length(bottom - top)}" rx="{svg_length(radius)}" {svg_fill(paint)}/>')


def svg_disc(u, v, radius, paint):
    return (f'<circle cx="{svg_length(u)}" cy="{svg_length(v)}" r="{svg_length(radius)}" '
            f'{svg_fill(paint)}/>')


def draw_svg():
    """The icon as SVG text, on a square of SVG_SIDE units."""
    tile = (0.03, 0.03, 0.97, 0.97)
    top, bottom = s.FILL[s.NORMAL]
    left, right = svg_length(0.5 - EYE_HALF_WIDTH), svg_length(0.5 + EYE_HALF_WIDTH)
    radius, middle = svg_length(EYE_RADIUS), svg_length(0.5)
    almond = (f"M{left} {middle}A{radius} {radius} 0 0 1 {right} {middle}"
              f"A{radius} {radius} 0 0 1 {left} {middle}Z")
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SVG_SIDE}" height="{SVG_SIDE}" '
        f'viewBox="0 0 {SVG_SIDE} {SVG_SIDE}">',
        "<defs>",
        f'<linearGradient id="key" x1="0" y1="{svg_length(0.06)}" x2="0" y2="{svg_length(0.94)}" '
        'gradientUnits="userSpaceOnUse">',
        f'<stop offset="0" stop-color="{svg_colour(top)}"/>',
        f'<stop offset="1" stop-color="{svg_colour(bottom)}"/>',
        "</linearGradient>",
        '<radialGradient id="iris" cx="0.5" cy="0.5" r="0.5">',
        f'<stop offset="0" stop-color="{svg_colour(IRIS_INNER)}"/>',
        f'<stop offset="1" stop-color="{svg_colour(IRIS_OUTER)}"/>',
        "</radialGradient>",
        "</defs>",
        svg_rect(*tile, 0.2, s.BORDER[s.FOCUS]),
        svg_rect(tile[0] + 0.03, tile[1] + 0.03, tile[2] - 0.03, tile[3] - 0.03, 0.17, "url(#key)"),
        f'<path d="{almond}" {svg_fill(WHITE)}/>',
        svg_disc(0.5, 0.5, 0.17, "url(#iris)"),
        svg_disc(0.5, 0.5, 0.075, PUPIL),
        svg_disc(0.455, 0.455, 0.03, GLINT),
        svg_disc(0.8, 0.2, 0.07, LIVE),
        "</svg>",
    ]
    return "\n".join(parts) + "\n"
