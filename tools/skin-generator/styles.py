"""How a control looks in each state: the frames behind the glyphs and the glyph colours."""

import canvas as cv
import glyphs as g

NORMAL, FOCUS, DOWN, DISABLE = "nor", "focus", "down", "disable"
STATES = (NORMAL, FOCUS, DOWN, DISABLE)

ACCENT = (0.31, 0.76, 1.0, 1)
GLYPH = {NORMAL: (0.90, 0.94, 0.98, 1), FOCUS: (1, 1, 1, 1), DOWN: (0.55, 0.86, 1.0, 1),
         DISABLE: (0.56, 0.58, 0.62, 1)}
FILL = {NORMAL: ((0.28, 0.37, 0.52, 1), (0.13, 0.18, 0.28, 1)),
        FOCUS: ((0.32, 0.44, 0.62, 1), (0.15, 0.22, 0.34, 1)),
        DOWN: ((0.08, 0.12, 0.19, 1), (0.19, 0.27, 0.40, 1)),
        DISABLE: ((0.30, 0.32, 0.35, 0.8), (0.22, 0.23, 0.26, 0.8))}
BORDER = {NORMAL: (0.47, 0.58, 0.74, 1), FOCUS: ACCENT, DOWN: (0.22, 0.52, 0.72, 1),
          DISABLE: (0.40, 0.42, 0.45, 0.8)}
GLOW = (0.31, 0.76, 1.0, 0.35)
SHEEN = (1, 1, 1, 0.08)
PANEL_FILL = (0.05, 0.08, 0.13, 0.6)
PANEL_BORDER = (0.36, 0.46, 0.62, 0.7)


def _frame(picture, state, radius_share, glyph_share):
    """A rounded key over the whole picture; gives the frame for its glyph."""
    w, h = picture.width, picture.height
    short = min(w, h)
    margin = max(2.0 * picture.scale, short * 0.07)
    border = max(1.5 * picture.scale, short * 0.035)
    radius = short * radius_share
    if state == FOCUS:
        picture.fill(cv.rounded_rect(margin * 0.2, margin * 0.2, w - margin * 0.2,
                                     h - margin * 0.2, radius + margin * 0.8), cv.solid(GLOW))
    picture.fill(cv.rounded_rect(margin, margin, w - margin, h - margin, radius),
                 cv.solid(BORDER[state]))
    top, bottom = FILL[state]
    inner = (margin + border, margin + border, w - margin - border, h - margin - border)
    picture.fill(cv.rounded_rect(*inner, max(0.0, radius - border)),
                 cv.vertical_gradient(top, bottom, inner[1], inner[3]))
    if state in (NORMAL, FOCUS):
        picture.fill(cv.rounded_rect(inner[0] + border, inner[1] + border, inner[2] - border,
                                     (inner[1] + inner[3]) / 2, max(0.0, radius - 2 * border)),
                     cv.solid(SHEEN))
    side = short * glyph_share
    shift = short * 0.02 if state == DOWN else 0
    return g.Frame((w - side) / 2 + shift, (h - side) / 2 + shift, side)


def paint_glyph(picture, frame, glyph, colour):
    for shape in glyph(frame):
        picture.fill(shape, cv.solid(colour))


def key(glyph, glyph_share=0.54):
    """A push button: a rounded key with a pictogram."""
    def draw(picture, state):
        paint_glyph(picture, _frame(picture, state, 0.2, glyph_share), glyph, GLYPH[state])
    return draw


def tab(glyph):
    """A tab of the bottom tab bar; the pressed image is the selected tab."""
    def draw(picture, state):
        frame = _frame(picture, state, 0.3, 0.62)
        if state == DOWN:
            w, unit = picture.width, picture.scale
            picture.fill(cv.rounded_rect(w * 0.2, picture.height * 0.07, w * 0.8,
                                         picture.height * 0.07 + 3 * unit, 1.5 * unit),
                         cv.solid(ACCENT))
        paint_glyph(picture, frame, glyph, ACCENT if state == DOWN else GLYPH[state])
    return draw


LAMP = {"gray": ((0.62, 0.64, 0.68, 1), (0.30, 0.32, 0.35, 1)),
        "charcoal": ((0.42, 0.44, 0.47, 1), (0.16, 0.17, 0.19, 1)),
        "red": ((1.0, 0.55, 0.5, 1), (0.78, 0.10, 0.08, 1)),
        "green": ((0.6, 1.0, 0.6, 1), (0.10, 0.62, 0.18, 1))}


def lamp(colour, focused):
    """A round indicator lamp of an I/O point, ringed when it has the focus."""
    def draw(picture, state):
        w, h = picture.width, picture.height
        cx, cy, r = w / 2, h / 2, min(w, h) / 2
        if focused:
            picture.fill(cv.ring(cx, cy, r * 0.88, r * 0.16), cv.solid(ACCENT))
        picture.fill(cv.circle(cx, cy, r * 0.72), cv.solid((0.08, 0.10, 0.14, 1)))
        inner, outer = LAMP[colour]
        picture.fill(cv.circle(cx, cy, r * 0.6),
                     cv.radial_gradient(inner, outer, cx - r * 0.18, cy - r * 0.18, r * 0.8))
        picture.fill(cv.circle(cx - r * 0.2, cy - r * 0.22, r * 0.16), cv.solid((1, 1, 1, 0.35)))
    return draw


def panel(radius_share):
    """A translucent backdrop panel behind text or a column of rows."""
    def draw(picture, state):
        w, h, edge = picture.width, picture.height, 2 * picture.scale
        radius = min(w, h) * radius_share
        picture.fill(cv.rounded_rect(0, 0, w, h, radius), cv.solid(PANEL_BORDER))
        picture.fill(cv.rounded_rect(edge, edge, w - edge, h - edge, max(0.0, radius - edge)),
                     cv.solid(PANEL_FILL))
    return draw


def check_box(checked):
    """The remember-password box: a small key that is empty or holds a check mark."""
    return key(g.check if checked else g.nothing, 0.62)
