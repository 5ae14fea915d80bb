"""Backdrop pieces shared by the full-screen pictures: the press hall wall,
curtains, the conference table with its microphones, the crowd of reporters
and a repeating pattern of small marks."""

import math
import random

import cairo

import kit
from style import INK, PAPER, APOLOGY_RED, GOLD, NAVY, SKY, ASH, OUTLINE

WOOD = (0xC8 / 255, 0x8B / 255, 0x52 / 255)


def vertical_gradient(ctx, x, y, w, h, top, bottom):
    g = cairo.LinearGradient(0, y, 0, y + h)
    g.add_color_stop_rgb(0, *top)
    g.add_color_stop_rgb(1, *bottom)
    ctx.rectangle(x, y, w, h)
    ctx.set_source(g)
    ctx.fill()


def pattern(ctx, x, y, w, h, step, mark, colour, alpha, seed=0):
    """Tiles mark(ctx, cx, cy) on a staggered grid over the rectangle."""
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    row = 0
    yy = y - step / 2
    while yy < y + h + step:
        xx = x - step / 2 + (step / 2 if row % 2 else 0)
        while xx < x + w + step:
            ctx.save()
            mark(ctx, xx, yy)
            kit.fill(ctx, colour, alpha)
            ctx.restore()
            xx += step
        yy += step * 0.8
        row += 1
    ctx.restore()


def mic_mark(ctx, cx, cy):
    kit.ellipse(ctx, cx, cy - 6, 7, 9)
    ctx.rectangle(cx - 2, cy + 2, 4, 12)


def star_mark(ctx, cx, cy):
    kit.star(ctx, cx, cy, 9, 4)


def wall(ctx, w, h, top=kit.lighter(NAVY, 0.15), bottom=kit.darker(NAVY, 0.35), marks=True):
    vertical_gradient(ctx, 0, 0, w, h, top, bottom)
    if marks:
        pattern(ctx, 0, 0, w, h, 64, lambda c, x, y: mic_mark(c, x, y), PAPER, 0.07)


def spotlight(ctx, cx, top, bottom, spread_top, spread_bottom, alpha=0.16):
    g = cairo.LinearGradient(0, top, 0, bottom)
    g.add_color_stop_rgba(0, 1, 1, 0.85, alpha * 1.6)
    g.add_color_stop_rgba(1, 1, 1, 0.85, alpha * 0.6)
    kit.polygon(ctx, [(cx - spread_top, top), (cx + spread_top, top), (cx + spread_bottom, bottom), (cx - spread_bottom, bottom)])
    ctx.set_source(g)
    ctx.fill()
    kit.ellipse(ctx, cx, bottom, spread_bottom, spread_bottom * 0.18)
    kit.fill(ctx, (1, 1, 0.85), alpha * 1.2)


def curtains(ctx, w, h, depth=110, colour=APOLOGY_RED):
    """Red drapes down both sides and a valance along the top."""
    for side in (0, 1):
        def drape(k, side=side):
            x0 = 0 if side == 0 else w
            d = depth if side == 0 else -depth
            k.move_to(x0 - (8 if side == 0 else -8), -8)
            k.line_to(x0 + d, -8)
            k.curve_to(x0 + d * 0.55, h * 0.3, x0 + d * 0.75, h * 0.55, x0 + d * 0.35, h * 0.72)
            k.curve_to(x0 + d * 0.3, h * 0.8, x0 + d * 0.45, h * 0.9, x0 + d * 0.4, h + 8)
            k.line_to(x0 - (8 if side == 0 else -8), h + 8)
            k.close_path()
        kit.shape(ctx, drape, colour)
        for i in range(1, 3):
            x0 = 0 if side == 0 else w
            d = (depth if side == 0 else -depth) * i / 3
            ctx.move_to(x0 + d, 10)
            ctx.curve_to(x0 + d * 0.7, h * 0.3, x0 + d * 0.8, h * 0.5, x0 + d * 0.4, h * 0.7)
            kit.stroke(ctx, kit.darker(colour, 0.3), 3)

    def valance(k):
        k.move_to(-8, -8)
        k.line_to(w + 8, -8)
        k.line_to(w + 8, 60)
        scallops = 8
        for i in range(scallops, 0, -1):
            x1 = w * (i - 1) / scallops
            xm = (w * i / scallops + x1) / 2
            k.curve_to(w * i / scallops, 60, xm + 10, 96, xm, 96)
            k.curve_to(xm - 10, 96, x1, 60, x1, 60)
        k.line_to(-8, 60)
        k.close_path()
    kit.shape(ctx, valance, kit.darker(colour, 0.1))
    ctx.rectangle(-8, 40, w + 16, 10)
    kit.fill(ctx, GOLD)
    kit.line(ctx, [(-8, 40), (w + 8, 40)], INK, 3)
    kit.line(ctx, [(-8, 50), (w + 8, 50)], INK, 3)


def table(ctx, cx, top, width, height, cloth=PAPER, stripe=GOLD):
    """A conference table seen from the front, with a row of microphones."""
    x0 = cx - width / 2
    for i, dx in enumerate((-0.32, -0.16, 0.0, 0.16, 0.32)):
        mx = cx + dx * width
        lean = -dx * 0.5
        ctx.save()
        ctx.translate(mx, top + 6)
        ctx.rotate(lean)
        kit.shape(ctx, lambda k: kit.rrect(k, -3, -46, 6, 46, 2), INK, 0)
        kit.shape(ctx, lambda k: kit.ellipse(k, 0, -52, 9, 12),
                  (ASH, PAPER, ASH, (0.3, 0.3, 0.32), ASH)[i], OUTLINE * 0.8)
        kit.shape(ctx, lambda k: kit.rrect(k, -9, -40, 18, 8, 2), (APOLOGY_RED, SKY, GOLD, APOLOGY_RED, NAVY)[i], 2.5)
        ctx.restore()
    top_face = lambda k: kit.rrect(k, x0, top, width, 18, 6)
    kit.shape(ctx, top_face, kit.darker(cloth, 0.08))

    def front(k):
        k.move_to(x0 + 6, top + 14)
        k.line_to(x0 + width - 6, top + 14)
        k.line_to(x0 + width - 14, top + height)
        k.line_to(x0 + 14, top + height)
        k.close_path()
    kit.shape(ctx, front, cloth)
    ctx.save()
    front(ctx)
    ctx.clip()
    ctx.rectangle(x0, top + height * 0.32, width, height * 0.14)
    kit.fill(ctx, stripe)
    for i in range(1, 8):
        x = x0 + width * i / 8
        kit.line(ctx, [(x, top + height * 0.5), (x + 4, top + height)], kit.darker(cloth, 0.12), 3)
    ctx.restore()
    front(ctx)
    kit.stroke(ctx, INK, OUTLINE)


def crowd(ctx, w, top, rows=2, seed=3, colour=kit.darker(NAVY, 0.55), cameras=True):
    """Reporters seen from behind: heads and shoulders with raised cameras."""
    rng = random.Random(seed)
    for row in range(rows):
        y = top + row * 70
        shade = kit.mix(colour, INK, 0.25 * row)
        x = -20 + rng.uniform(0, 30) - row * 40
        while x < w + 60:
            s = rng.uniform(0.9, 1.15) + row * 0.15
            kit.shape(ctx, lambda k, x=x, s=s: kit.ellipse(k, x, y + 70 * s, 62 * s, 40 * s), kit.lighter(shade, 0.08), 3)
            kit.shape(ctx, lambda k, x=x, s=s: kit.circle(k, x, y + 22 * s, 28 * s), kit.lighter(shade, 0.15), 3)
            if cameras and rng.random() < 0.4:
                cxm = x + rng.uniform(-20, 20)
                cy = y - 18 * s
                kit.shape(ctx, lambda k, cxm=cxm, cy=cy, s=s: kit.rrect(k, cxm - 22 * s, cy - 14 * s, 44 * s, 28 * s, 5 * s),
                          (0.25, 0.25, 0.28), 3)
                kit.shape(ctx, lambda k, cxm=cxm, cy=cy, s=s: kit.circle(k, cxm, cy, 9 * s), SKY, 2.5)
                kit.shape(ctx, lambda k, cxm=cxm, cy=cy, s=s: kit.rrect(k, cxm - 16 * s, cy - 20 * s, 12 * s, 7 * s, 2 * s),
                          ASH, 2)
            x += rng.uniform(70, 100)


def floor(ctx, w, top, h, colour=WOOD):
    vertical_gradient(ctx, 0, top, w, h, kit.lighter(colour, 0.1), kit.darker(colour, 0.2))
    for i in range(1, 6):
        y = top + h * (i / 6) ** 1.4
        kit.line(ctx, [(0, y), (w, y)], kit.darker(colour, 0.3), 2, 0.6)
    kit.line(ctx, [(0, top), (w, top)], INK, OUTLINE)


def chairs(ctx, w, top, rows, colour=APOLOGY_RED):
    """Empty reporters' chairs seen from behind, row after row."""
    for row in range(rows):
        y = top + row * 112
        s = 1.0 + row * 0.12
        offset = 45 if row % 2 else 0
        x = -20 + offset
        while x < w + 60:
            for leg in (-1, 1):
                kit.line(ctx, [(x + leg * 24 * s, y + 40 * s), (x + leg * 26 * s, y + 82 * s)], INK, 5 * s)
            kit.shape(ctx, lambda k, x=x: kit.rrect(k, x - 34 * s, y + 36 * s, 68 * s, 14 * s, 5 * s), kit.darker(colour, 0.3), 3)
            kit.shape(ctx, lambda k, x=x: kit.rrect(k, x - 30 * s, y, 60 * s, 42 * s, 12 * s), colour, 3)
            x += 90 * s


def confetti(ctx, w, h, count, seed, area=None):
    rng = random.Random(seed)
    x0, y0, x1, y1 = area or (0, 0, w, h)
    colours = (APOLOGY_RED, GOLD, SKY, (0x4C / 255, 0xAF / 255, 0x50 / 255), PAPER)
    for i in range(count):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        a = rng.uniform(0, math.pi)
        c = colours[i % len(colours)]
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(a)
        if i % 3 == 0:
            kit.shape(ctx, lambda k: kit.circle(k, 0, 0, 6), c, 2.5)
        else:
            kit.shape(ctx, lambda k: kit.rrect(k, -9, -4, 18, 8, 2), c, 2.5)
        ctx.restore()
