"""Drawing helpers shared by the cast, set and present builders.

Everything is flat fill plus one INK outline; outline widths are given in
output pixels, so a figure drawn at any scale keeps the same line weight.
"""

import math
import os

import cairo

from style import INK, OUTLINE

TAU = 2 * math.pi


def canvas(width, height):
    """A transparent ARGB surface and a context with round joins and caps."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(width), int(height))
    ctx = cairo.Context(surface)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return surface, ctx


def save(surface, path):
    """Writes the surface as PNG, creating the folder; cairo adds no timestamp."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface.write_to_png(path)


def user_width(ctx, pixels):
    """Converts an output-pixel line width to the current user units."""
    dx, dy = ctx.device_to_user_distance(pixels, 0)
    return math.hypot(dx, dy)


def mix(a, b, t):
    """Colour between a (t=0) and b (t=1)."""
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(colour, t=0.25):
    """A darker tone of colour for flat shadows."""
    return mix(colour, (0, 0, 0), t)


def tint(colour, t=0.35):
    """A lighter tone of colour for highlights."""
    return mix(colour, (1, 1, 1), t)


def paint(ctx, colour, outline=OUTLINE, alpha=1.0, ink=INK):
    """Fills the current path with colour, then strokes it in ink (outline 0: no stroke)."""
    if colour is not None:
        ctx.set_source_rgba(*colour, alpha)
        if outline:
            ctx.fill_preserve()
        else:
            ctx.fill()
    if outline:
        ctx.set_source_rgb(*ink)
        ctx.set_line_width(user_width(ctx, outline))
        ctx.stroke()
    elif colour is None:
        ctx.new_path()


def line(ctx, pts, width=OUTLINE, colour=INK, alpha=1.0):
    """Strokes an open polyline; width in output pixels."""
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.set_source_rgba(*colour, alpha)
    ctx.set_line_width(user_width(ctx, width))
    ctx.stroke()


def curve(ctx, p0, c1, c2, p1, width=OUTLINE, colour=INK):
    """Strokes one cubic Bezier segment; width in output pixels."""
    ctx.move_to(*p0)
    ctx.curve_to(*c1, *c2, *p1)
    ctx.set_source_rgb(*colour)
    ctx.set_line_width(user_width(ctx, width))
    ctx.stroke()


def ellipse(ctx, cx, cy, rx, ry, angle=0.0):
    """Adds a closed ellipse to the path."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, TAU)
    ctx.restore()
    ctx.close_path()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, TAU)
    ctx.close_path()


def rrect(ctx, x, y, w, h, r):
    """Adds a rounded rectangle with top-left (x, y) to the path."""
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def poly(ctx, pts, closed=True):
    """Adds a polygon (or open polyline) to the path."""
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if closed:
        ctx.close_path()


def blob(ctx, pts, closed=True, tension=0.5):
    """Adds a smooth curve through pts (Catmull-Rom turned into Beziers)."""
    n = len(pts)
    ctx.move_to(*pts[0])
    count = n if closed else n - 1
    for i in range(count):
        p0 = pts[(i - 1) % n] if (closed or i > 0) else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else pts[-1]
        k = tension / 3 * 2
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 2, p1[1] + (p2[1] - p0[1]) * k / 2)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 2, p2[1] - (p3[1] - p1[1]) * k / 2)
        ctx.curve_to(*c1, *c2, *p2)
    if closed:
        ctx.close_path()


def star(ctx, cx, cy, r_out, r_in, points=5, angle=-math.pi / 2):
    """Adds a star polygon to the path."""
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = angle + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    poly(ctx, pts)


def sparkle(ctx, cx, cy, r, colour, outline=3.0):
    """A four-pointed twinkle."""
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.28
        a = -math.pi / 2 + i * math.pi / 4
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    poly(ctx, pts)
    paint(ctx, colour, outline)


def drop(ctx, cx, cy, r):
    """Adds a sweat or water drop (point up) centred on its round part."""
    ctx.move_to(cx, cy - r * 2.1)
    ctx.curve_to(cx + r * 0.3, cy - r * 1.3, cx + r, cy - r * 0.6, cx + r, cy)
    ctx.arc(cx, cy, r, 0, math.pi)
    ctx.curve_to(cx - r, cy - r * 0.6, cx - r * 0.3, cy - r * 1.3, cx, cy - r * 2.1)
    ctx.close_path()


def rays(ctx, cx, cy, radius, count, colour, alpha=1.0, start=0.0):
    """Fills alternating sun-ray wedges around (cx, cy)."""
    ctx.set_source_rgba(*colour, alpha)
    step = TAU / count
    for i in range(count):
        a = start + i * step
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, radius, a, a + step / 2)
        ctx.close_path()
    ctx.fill()


def gloss(ctx, cx, cy, rx, ry, alpha=0.55):
    """A white highlight ellipse without outline."""
    ellipse(ctx, cx, cy, rx, ry)
    ctx.set_source_rgba(1, 1, 1, alpha)
    ctx.fill()


def through(ctx, pts, tension=0.5):
    """Continues the current path with a smooth curve through pts."""
    x0, y0 = ctx.get_current_point()
    allp = [(x0, y0)] + list(pts)
    k = tension / 3
    for i in range(len(allp) - 1):
        p0 = allp[i - 1] if i > 0 else allp[0]
        p1, p2 = allp[i], allp[i + 1]
        p3 = allp[i + 2] if i + 2 < len(allp) else allp[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k)
        c2 = (p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k)
        ctx.curve_to(*c1, *c2, *p2)


def alpha_bounds(surface):
    """(left, top, right, bottom) of the pixels with any alpha, or None."""
    import numpy
    w, h = surface.get_width(), surface.get_height()
    data = numpy.frombuffer(surface.get_data(), dtype=numpy.uint8).reshape(h, surface.get_stride())
    alpha = data[:, 3:w * 4:4]
    ys, xs = numpy.nonzero(alpha)
    if len(xs) == 0:
        return None
    return int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1
