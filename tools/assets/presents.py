#!/usr/bin/python3
"""Builds the sixty presents as props: "contrio_%d_p_s|a|b.png".

Usage (from the repo root): tools/assets/presents.py

Writes Resources/images/contrio/contrio_<stage>/contrio_<stage>_p_<grade>.png
for every entry of Resources/contrio/presents.json (the art notes for each are
in tools/presents_art.json).

A prop is drawn standing on the origin (y grows downwards, so it is drawn at
negative y) and cropped so the point it stands on is the middle of the bottom
edge, which is where the stage set anchors it. Sizes follow the place it
stands at: on the middle of the table it stays under the counterpart's chin,
behind the counterpart it is tall or wide enough to show around them, on the
wall it fits below the LIFE gauge.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ink import (TAU, alpha_bounds, blob, canvas, circle, curve, ellipse, gloss, line, paint,  # noqa: E402
                 poly, rrect, save, shade, sparkle, star, through, tint)
from style import APOLOGY_RED, ASH, GOLD, INK, LEAF, NAVY, PAPER  # noqa: E402

LW = 4.0
WORK = 560           # drawing canvas; props stand on its bottom centre
SILVER = (0.78, 0.80, 0.84)
WOOD = (0.63, 0.45, 0.30)
DARK_WOOD = (0.42, 0.28, 0.20)
ORANGE = (1.0, 0.60, 0.25)
PINK = (0.97, 0.60, 0.74)
LAVENDER = (0.75, 0.66, 0.90)
MINT = (0.62, 0.93, 0.84)
BLUE = (0.20, 0.45, 0.85)
LIGHT_BLUE = (0.65, 0.84, 0.98)
BROWN = (0.55, 0.36, 0.24)
PURPLE = (0.48, 0.25, 0.66)
CORK = (0.80, 0.62, 0.42)
GREEN_BOARD = (0.18, 0.42, 0.30)


def rect(ctx, x, y, w, h, colour, r=6, outline=LW):
    rrect(ctx, x, y, w, h, r)
    paint(ctx, colour, outline)


def frame(ctx, w, h, border, inside, bw=14, lift=0):
    """A picture frame whose bottom edge is the standing line."""
    rect(ctx, -w / 2, -h - lift, w, h, border, 6)
    rect(ctx, -w / 2 + bw, -h - lift + bw, w - 2 * bw, h - 2 * bw, inside, 2)
    return (-w / 2 + bw, -h - lift + bw, w - 2 * bw, h - 2 * bw)


def post(ctx, height, colour=WOOD, width=14, foot=60):
    ellipse(ctx, 0, -4, foot / 2, 8)
    paint(ctx, shade(colour, 0.2), LW)
    rect(ctx, -width / 2, -height, width, height - 4, colour, 3)


def tripod(ctx, top, spread=60, colour=DARK_WOOD):
    for s in (-1, 1):
        line(ctx, [(0, -top), (s * spread, -2)], 10)
        line(ctx, [(0, -top), (s * spread, -2)], 5, colour)
    line(ctx, [(0, -top), (0, -2)], 10)
    line(ctx, [(0, -top), (0, -2)], 5, colour)


def clock(ctx, cx, cy, r, body, bells=True, face=PAPER, hands=True):
    if bells:
        for s in (-1, 1):
            ellipse(ctx, cx + s * r * 0.62, cy - r * 0.9, r * 0.36, r * 0.26, angle=s * 0.5)
            paint(ctx, body, LW)
        for s in (-1, 1):
            line(ctx, [(cx + s * r * 0.5, cy + r * 0.8), (cx + s * r * 0.7, cy + r * 1.08)], 5)
    circle(ctx, cx, cy, r)
    paint(ctx, body, LW)
    circle(ctx, cx, cy, r * 0.74)
    paint(ctx, face, 3)
    if hands:
        line(ctx, [(cx, cy), (cx, cy - r * 0.5)], 4)
        line(ctx, [(cx, cy), (cx + r * 0.36, cy + r * 0.1)], 4)


def book_upright(ctx, w, h, cover, spine_w=16, lean=0.0):
    ctx.save()
    ctx.rotate(lean)
    rect(ctx, -w / 2 + spine_w * 0.4, -h, w, h - 2, PAPER, 4)
    rect(ctx, -w / 2, -h + 4, w, h - 4, cover, 5)
    line(ctx, [(-w / 2 + spine_w, -h + 8), (-w / 2 + spine_w, -6)], 3, shade(cover, 0.35))
    ctx.restore()


def envelope(ctx, w, h, colour, y=0.0, x=0.0):
    rect(ctx, x - w / 2, y - h, w, h, colour, 4)
    poly(ctx, [(x - w / 2 + 2, y - h + 2), (x, y - h * 0.45), (x + w / 2 - 2, y - h + 2)], closed=False)
    paint(ctx, None, 3)


def sparkles(ctx, pts):
    for x, y, r in pts:
        sparkle(ctx, x, y, r, PAPER, 3)


def heart(ctx, cx, cy, s, colour, outline=3):
    ctx.move_to(cx, cy + s * 0.9)
    ctx.curve_to(cx - s * 1.4, cy - s * 0.1, cx - s * 0.6, cy - s * 1.1, cx, cy - s * 0.4)
    ctx.curve_to(cx + s * 0.6, cy - s * 1.1, cx + s * 1.4, cy - s * 0.1, cx, cy + s * 0.9)
    ctx.close_path()
    paint(ctx, colour, outline)


def paw(ctx, cx, cy, s, colour):
    ellipse(ctx, cx, cy + s * 0.3, s * 0.55, s * 0.45)
    paint(ctx, colour, 0)
    for dx, dy in ((-0.55, -0.3), (-0.2, -0.6), (0.2, -0.6), (0.55, -0.3)):
        circle(ctx, cx + dx * s, cy + dy * s, s * 0.2)
        paint(ctx, colour, 0)


def face_dots(ctx, cx, cy, gap, size=4, smile=True, sleepy=False):
    for s in (-1, 1):
        if sleepy:
            curve(ctx, (cx + s * gap - 6, cy), (cx + s * gap - 3, cy + 4), (cx + s * gap + 3, cy + 4), (cx + s * gap + 6, cy), 3)
        else:
            circle(ctx, cx + s * gap, cy, size)
            paint(ctx, INK, 0)
    if smile:
        curve(ctx, (cx - 7, cy + 9), (cx - 3, cy + 14), (cx + 3, cy + 14), (cx + 7, cy + 9), 3)


def cat_head(ctx, cx, cy, r, colour, outline=LW):
    poly(ctx, [(cx - r * 0.95, cy - r * 0.2), (cx - r * 0.75, cy - r * 1.15), (cx - r * 0.25, cy - r * 0.8),
               (cx + r * 0.25, cy - r * 0.8), (cx + r * 0.75, cy - r * 1.15), (cx + r * 0.95, cy - r * 0.2)])
    paint(ctx, colour, outline)
    ellipse(ctx, cx, cy, r, r * 0.82)
    paint(ctx, colour, outline)
    ctx.rectangle(cx - r * 0.8, cy - r * 0.8, r * 1.6, r * 0.5)
    paint(ctx, colour, 0)


def digit_seven(ctx, cx, cy, s, colour=PAPER):
    line(ctx, [(cx - s * 0.45, cy - s * 0.6), (cx + s * 0.45, cy - s * 0.6), (cx - s * 0.1, cy + s * 0.6)], s * 0.26, colour)


def arrow_left(ctx, cx, cy, s, colour, outline=LW):
    poly(ctx, [(cx - s, cy), (cx - s * 0.2, cy - s * 0.7), (cx - s * 0.2, cy - s * 0.3), (cx + s, cy - s * 0.3),
               (cx + s, cy + s * 0.3), (cx - s * 0.2, cy + s * 0.3), (cx - s * 0.2, cy + s * 0.7)])
    paint(ctx, colour, outline)


# ---------------------------------------------------------------- the props, by stage and grade

def p0s(ctx):  # wheat-ear mascot doll, front centre
    gold = GOLD
    kernel = shade(GOLD, 0.12)
    for k in range(5):
        a = -0.5 + k * 0.25
        line(ctx, [(math.sin(a) * 20, -128), (math.sin(a) * 60, -170 - (k % 2) * 8)], 3, shade(GOLD, 0.35))
    blob(ctx, [(0, -140), (36, -110), (44, -60), (30, -10), (-30, -10), (-44, -60), (-36, -110)])
    paint(ctx, gold, LW)
    for row in range(5):
        y = -118 + row * 22
        for s in (-1, 1):
            ellipse(ctx, s * (30 - abs(row - 2) * 3), y, 10, 14, angle=s * 0.5)
            paint(ctx, kernel, 3)
    ellipse(ctx, 0, -66, 27, 24)
    paint(ctx, (1.0, 0.93, 0.78), 3)
    face_dots(ctx, 0, -70, 10, 4)
    for s in (-1, 1):
        ellipse(ctx, s * 17, -58, 6, 4)
        paint(ctx, PINK, 0, alpha=0.8)
    for s in (-1, 1):
        ellipse(ctx, s * 22, -10, 14, 8)
        paint(ctx, kernel, 3)
    # a dollop of cream on the head
    for x, y, r in ((-12, -136, 11), (12, -136, 11), (0, -146, 12)):
        circle(ctx, x, y, r)
        paint(ctx, PAPER, 3)


def p0a(ctx):  # strawberry shortcake on a plate, table centre
    ellipse(ctx, 0, -8, 58, 10)
    paint(ctx, PAPER, LW)
    rect(ctx, -40, -56, 80, 46, (1.0, 0.96, 0.88), 10)
    line(ctx, [(-38, -34), (38, -34)], 6, (0.95, 0.5, 0.55))
    for x in (-22, 0, 22):
        circle(ctx, x, -58, 7)
        paint(ctx, PAPER, 3)
        ctx.move_to(x, -60)
        ctx.curve_to(x - 10, -68, x - 6, -80, x, -78)
        ctx.curve_to(x + 6, -80, x + 10, -68, x, -60)
        paint(ctx, APOLOGY_RED, 3)


def p0b(ctx):  # thick blue architecture textbook, table right
    book_upright(ctx, 84, 112, BLUE, lean=0.08)
    ctx.save()
    ctx.rotate(0.08)
    for k, (w, h) in enumerate(((48, 18), (36, 16), (24, 14))):
        y = -30 - k * 18
        rect(ctx, 6 - w / 2, y - h, w, h, PAPER, 3, 2.5)
        for wx in range(int(6 - w / 2) + 6, int(6 + w / 2) - 4, 9):
            ctx.rectangle(wx, y - h + 5, 4, 5)
            paint(ctx, BLUE, 0)
    circle(ctx, 6, -90, 5)
    paint(ctx, APOLOGY_RED, 2)
    ctx.restore()


def p1s(ctx):  # framed sheet of music, wall
    x, y, w, h = frame(ctx, 250, 120, BROWN, (1.0, 0.96, 0.85))
    for k in range(5):
        line(ctx, [(x + 14, y + 22 + k * 12), (x + w - 14, y + 22 + k * 12)], 2, shade(BROWN, 0.2))
    for k, (nx, ny) in enumerate(((30, 64), (60, 52), (90, 70), (150, 46))):
        ellipse(ctx, x + nx, y + ny, 8, 6, angle=-0.4)
        paint(ctx, INK, 0)
        line(ctx, [(x + nx + 7, y + ny - 2), (x + nx + 7, y + ny - 34)], 3)
    heart(ctx, x + w - 36, y + h / 2, 18, APOLOGY_RED)


def padlock(ctx, cx, colour):
    ctx.arc(cx, -52, 16, math.pi, TAU)
    paint(ctx, None, 11)
    ctx.arc(cx, -52, 16, math.pi, TAU)
    paint(ctx, None, 5, ink=SILVER)
    rect(ctx, cx - 24, -54, 48, 50, colour, 8)
    circle(ctx, cx, -34, 6)
    paint(ctx, INK, 0)
    line(ctx, [(cx, -34), (cx, -22)], 4)
    gloss(ctx, cx - 12, -44, 4, 8, 0.6)


def p1a(ctx):  # three brass padlocks chained together, table left
    for k in range(7):
        ellipse(ctx, -54 + k * 18, -30, 9, 6)
        paint(ctx, None, 4, ink=shade(GOLD, 0.35))
    for cx in (-46, 0, 46):
        padlock(ctx, cx, GOLD)


def p1b(ctx):  # silver stand microphone taped shut, table centre
    ellipse(ctx, 0, -8, 34, 9)
    paint(ctx, SILVER, LW)
    rect(ctx, -5, -58, 10, 50, SILVER, 3)
    ellipse(ctx, 0, -74, 16, 22)
    paint(ctx, SILVER, LW)
    for a in (0.7, -0.7):
        ctx.save()
        ctx.translate(0, -74)
        ctx.rotate(a)
        rect(ctx, -24, -5, 48, 10, (1.0, 0.88, 0.2), 2, 3)
        ctx.restore()


def p2s(ctx):  # pink cat body pillow, front left
    ctx.save()
    ctx.rotate(-0.08)
    rect(ctx, -44, -160, 88, 158, PINK, 40)
    for s in (-1, 1):
        poly(ctx, [(s * 36, -140), (s * 34, -178), (s * 12, -154)])
        paint(ctx, PINK, LW)
    face_dots(ctx, 0, -118, 16, sleepy=True)
    curve(ctx, (-8, -104), (-4, -100), (0, -100), (0, -104), 3)
    curve(ctx, (0, -104), (0, -100), (4, -100), (8, -104), 3)
    for s in (-1, 1):
        ellipse(ctx, s * 26, -106, 7, 4)
        paint(ctx, (0.95, 0.4, 0.55), 0, alpha=0.6)
    for y in (-70, -50):
        curve(ctx, (-30, y), (-10, y + 6), (10, y + 6), (30, y), 3, shade(PINK, 0.2))
    ctx.restore()


def p2a(ctx):  # lavender sleep mask with cat eyes, table right
    line(ctx, [(-56, -40), (-70, -12), (-40, -6)], 5, shade(LAVENDER, 0.3))
    blob(ctx, [(-50, -60), (0, -54), (50, -60), (56, -30), (30, -8), (0, -18), (-30, -8), (-56, -30)])
    paint(ctx, LAVENDER, LW)
    for s in (-1, 1):
        ellipse(ctx, s * 24, -34, 13, 9)
        paint(ctx, PAPER, 3)
        ellipse(ctx, s * 24, -34, 3, 8)
        paint(ctx, INK, 0)


def p2b(ctx):  # tower of ten alarm clocks, behind centre
    for k in range(10):
        cx = (k % 2) * 14 - 7 + (k % 3 - 1) * 6
        body = APOLOGY_RED if k % 2 == 0 else PAPER
        clock(ctx, cx, -24 - k * 40, 22, body, bells=(k == 9))
    sparkles(ctx, [(-50, -380, 10), (52, -330, 8)])


def p3s(ctx):  # the one great-luck fortune stick on a golden stand, wall
    rect(ctx, -90, -24, 180, 20, GOLD, 6)
    for s in (-1, 1):
        poly(ctx, [(s * 70, -24), (s * 58, -80), (s * 46, -80), (s * 52, -24)])
        paint(ctx, GOLD, LW)
    ctx.save()
    ctx.translate(0, -86)
    ctx.rotate(-0.04)
    rect(ctx, -120, -14, 240, 28, (0.85, 0.66, 0.42), 10)
    rect(ctx, -30, -10, 60, 20, APOLOGY_RED, 3, 3)
    ctx.restore()
    line(ctx, [(118, -88), (126, -50)], 5, APOLOGY_RED)
    poly(ctx, [(120, -54), (134, -54), (138, -20), (116, -20)])
    paint(ctx, APOLOGY_RED, 3)


def p3a(ctx):  # bamboo fortune cylinder, table centre
    for k in range(7):
        a = -0.3 + k * 0.1
        line(ctx, [(math.sin(a) * 10, -50), (math.sin(a) * 40, -84 - (k % 3) * 4)], 10)
        line(ctx, [(math.sin(a) * 10, -50), (math.sin(a) * 40, -84 - (k % 3) * 4)], 5, (0.85, 0.66, 0.42))
    rect(ctx, -26, -62, 52, 60, (0.62, 0.82, 0.45), 8)
    for y in (-44, -22):
        line(ctx, [(-26, y), (26, y)], 3, shade(LEAF, 0.35))


def p3b(ctx):  # "for reference only" wooden sign board on a post, behind left
    post(ctx, 250, WOOD)
    rect(ctx, -70, -250, 140, 80, (0.82, 0.62, 0.40), 6)
    for k, w in enumerate((90, 70)):
        y = -226 + k * 30
        line(ctx, [(-w / 2, y), (-w / 2 + 20, y - 4), (w / 2 - 20, y + 2), (w / 2, y - 2)], 8)


def p4s(ctx):  # portrait of the tabby mayor cat, wall
    x, y, w, h = frame(ctx, 150, 140, GOLD, (0.35, 0.55, 0.45))
    cx, cy = 0, y + h * 0.5
    ellipse(ctx, cx, y + h - 6, 40, 28)
    paint(ctx, ORANGE, 3)
    cat_head(ctx, cx, cy, 30, ORANGE, 3)
    for dx in (-12, 0, 12):
        line(ctx, [(cx + dx, cy - 24), (cx + dx, cy - 14)], 3, shade(ORANGE, 0.35))
    face_dots(ctx, cx, cy, 11, 3.5)
    poly(ctx, [(x + 10, y + h - 30), (x + 20, y + h - 40), (x + w - 10, y + h - 4), (x + w - 24, y + h)])
    paint(ctx, APOLOGY_RED, 2.5)


def p4a(ctx):  # clear ballot box with a red lid, table left
    rect(ctx, -50, -86, 100, 82, LIGHT_BLUE, 6)
    for k, (x, y, a) in enumerate(((-20, -30, 0.3), (10, -24, -0.2), (-4, -46, 0.1), (22, -44, 0.5))):
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(a)
        rect(ctx, -14, -9, 28, 18, PAPER, 2, 2.5)
        ctx.restore()
    rrect(ctx, -50, -86, 100, 82, 6)
    paint(ctx, LIGHT_BLUE, 0, alpha=0.3)
    rect(ctx, -56, -100, 112, 18, APOLOGY_RED, 5)
    rect(ctx, -20, -96, 40, 8, INK, 2, 0)
    gloss(ctx, -36, -60, 5, 16, 0.7)


def p4b(ctx):  # road sign "7" with a bridge, behind right
    post(ctx, 260, SILVER, 12)
    rect(ctx, -66, -260, 132, 100, BLUE, 12)
    rect(ctx, -58, -252, 116, 84, None, 8, 3)
    digit_seven(ctx, -26, -212, 50)
    ctx.move_to(6, -186)
    ctx.curve_to(16, -222, 44, -222, 54, -186)
    paint(ctx, None, 5, ink=PAPER)
    line(ctx, [(2, -186), (58, -186)], 5, PAPER)


def p5s(ctx):  # airmail envelope with a hoof print, table right
    ctx.save()
    ctx.rotate(-0.06)
    rect(ctx, -58, -76, 116, 72, PAPER, 4)
    for k in range(12):
        x = -58 + k * 10
        col = APOLOGY_RED if k % 2 == 0 else BLUE
        poly(ctx, [(x, -76), (x + 6, -76), (x + 2, -70), (x - 4, -70)])
        paint(ctx, col, 0)
        poly(ctx, [(x, -4), (x + 6, -4), (x + 2, -10), (x - 4, -10)])
        paint(ctx, col, 0)
    rrect(ctx, -58, -76, 116, 72, 4)
    paint(ctx, None, LW)
    for s in (-1, 1):
        ellipse(ctx, -16 + s * 9, -36, 7, 13, angle=s * 0.2)
        paint(ctx, INK, 0)
    rect(ctx, 22, -64, 26, 30, GOLD, 2, 2.5)
    star(ctx, 35, -49, 9, 4)
    paint(ctx, PAPER, 0)
    ctx.restore()


def p5a(ctx):  # metal milk churn with a cow-spot label, front left
    blob(ctx, [(-30, -150), (30, -150), (34, -120), (52, -92), (52, -8), (-52, -8), (-52, -92), (-34, -120)])
    paint(ctx, SILVER, LW)
    rect(ctx, -36, -162, 72, 16, shade(SILVER, 0.1), 6)
    ctx.arc(50, -110, 12, -math.pi / 2, math.pi / 2)
    paint(ctx, None, 6)
    ctx.arc_negative(-50, -110, 12, -math.pi / 2, math.pi / 2)
    paint(ctx, None, 6)
    rect(ctx, -42, -78, 84, 50, PAPER, 4, 3)
    for x, y, r in ((-26, -62, 9), (4, -46, 11), (28, -66, 7)):
        ellipse(ctx, x, y, r * 1.3, r)
        paint(ctx, INK, 0)
    gloss(ctx, -36, -110, 6, 18, 0.6)


def p5b(ctx):  # round hay bale tied with string, front right
    circle(ctx, 0, -64, 62)
    paint(ctx, (0.90, 0.76, 0.36), LW)
    for r in (44, 26, 10):
        ctx.arc(0, -64, r, 0.3, TAU - 0.3)
        paint(ctx, None, 3, ink=shade(GOLD, 0.35))
    for a in range(0, 360, 40):
        ar = math.radians(a)
        line(ctx, [(60 * math.cos(ar), -64 + 60 * math.sin(ar)), (72 * math.cos(ar + 0.1), -64 + 72 * math.sin(ar + 0.1))], 3,
             shade(GOLD, 0.3))
    line(ctx, [(-60, -80), (60, -48)], 5, BROWN)
    line(ctx, [(-58, -44), (58, -84)], 5, BROWN)


def p6s(ctx):  # red frisbee with tooth marks, table left
    ellipse(ctx, 0, -6, 30, 6)
    paint(ctx, DARK_WOOD, 3)
    ctx.save()
    ctx.translate(0, -54)
    ctx.rotate(-0.2)
    circle(ctx, 0, 0, 48)
    paint(ctx, APOLOGY_RED, LW)
    circle(ctx, 0, 0, 34)
    paint(ctx, None, 3, ink=shade(APOLOGY_RED, 0.35))
    paw(ctx, 0, 2, 20, INK)
    for k in range(4):
        a = -1.2 + k * 0.22
        circle(ctx, 48 * math.cos(a), 48 * math.sin(a), 5)
        paint(ctx, PAPER, 2)
    ctx.restore()


def p6a(ctx):  # potted bamboo, behind left
    for k, (x, h) in enumerate(((-20, 250), (0, 290), (20, 230), (-8, 200))):
        for seg in range(int(h / 40)):
            y0 = -70 - seg * 40
            rect(ctx, x - 6, y0 - 40, 12, 40, (0.45, 0.70, 0.30), 3, 3)
        for s in (-1, 1):
            ellipse(ctx, x + s * 22, -h + 30 + k * 8, 20, 6, angle=s * -0.5)
            paint(ctx, LEAF, 3)
    poly(ctx, [(-44, -80), (44, -80), (34, -4), (-34, -4)])
    paint(ctx, PAPER, LW)
    rect(ctx, -48, -92, 96, 16, PAPER, 4)


def p6b(ctx):  # navy security cap with a gold badge, table centre
    ellipse(ctx, 14, -10, 50, 9)
    paint(ctx, shade(NAVY, 0.3), LW)
    ctx.move_to(-44, -12)
    ctx.curve_to(-44, -66, 40, -66, 40, -12)
    ctx.close_path()
    paint(ctx, NAVY, LW)
    rect(ctx, -44, -24, 84, 12, INK, 3, 0)
    star(ctx, -2, -40, 11, 5)
    paint(ctx, GOLD, 3)


def p7s(ctx):  # framed gold record, wall
    x, y, w, h = frame(ctx, 150, 150, DARK_WOOD, (0.15, 0.15, 0.18))
    cx, cy = 0, y + h / 2
    circle(ctx, cx, cy, 52)
    paint(ctx, GOLD, LW)
    for r in (44, 36):
        circle(ctx, cx, cy, r)
        paint(ctx, None, 2, ink=shade(GOLD, 0.3))
    circle(ctx, cx, cy, 18)
    paint(ctx, PAPER, 3)
    rect(ctx, cx - 9, cy - 6, 18, 12, LIGHT_BLUE, 2, 2)
    line(ctx, [(cx - 2, cy - 6), (cx + 2, cy - 12)], 2, PAPER)
    gloss(ctx, cx - 24, cy - 26, 10, 5, 0.6)


def p7a(ctx):  # mint fan board on a stick, front centre
    ellipse(ctx, 0, -6, 28, 7)
    paint(ctx, DARK_WOOD, 3)
    rect(ctx, -5, -80, 10, 76, WOOD, 3)
    rect(ctx, -56, -160, 112, 90, MINT, 30)
    heart(ctx, -18, -118, 20, PINK)
    heart(ctx, 22, -124, 14, PINK)
    star(ctx, 30, -94, 10, 4.5)
    paint(ctx, GOLD, 2.5)
    star(ctx, -34, -146, 8, 3.5)
    paint(ctx, GOLD, 2.5)


def p7b(ctx):  # pink songbook, table right
    book_upright(ctx, 70, 92, PINK, lean=-0.1)
    ctx.save()
    ctx.rotate(-0.1)
    ellipse(ctx, 0, -34, 9, 7, angle=-0.4)
    paint(ctx, PAPER, 0)
    line(ctx, [(8, -36), (8, -70), (22, -62)], 4, PAPER)
    ctx.restore()


def p8s(ctx):  # sock-shaped soup dumpling in a steamer, table centre
    rect(ctx, -50, -34, 100, 30, (0.85, 0.68, 0.42), 8)
    for x in range(-40, 50, 16):
        line(ctx, [(x, -30), (x, -8)], 2.5, shade(WOOD, 0.3))
    ctx.move_to(-20, -80)
    through(ctx, [(-18, -50), (-30, -40), (-26, -30), (24, -30), (26, -44), (8, -50), (10, -80)])
    ctx.close_path()
    paint(ctx, (1.0, 0.97, 0.90), LW)
    for x in (-14, -5, 4):
        line(ctx, [(x, -80), (x + 1, -72)], 2.5, shade(PAPER, 0.25))
    ellipse(ctx, -4, -82, 16, 6)
    paint(ctx, (0.98, 0.92, 0.80), 3)


def p8a(ctx):  # box of blue shoe covers, table left
    for k, x in enumerate((-26, 0, 24)):
        ellipse(ctx, x, -74 - (k % 2) * 6, 18, 12)
        paint(ctx, LIGHT_BLUE, 3)
    rect(ctx, -52, -66, 104, 62, CORK, 4)
    poly(ctx, [(-52, -66), (-64, -84), (-40, -84), (-28, -66)])
    paint(ctx, tint(CORK, 0.15), 3)
    ellipse(ctx, 0, -36, 22, 12)
    paint(ctx, BLUE, 3)


def p8b(ctx):  # empty stock pot, front left
    for s in (-1, 1):
        rect(ctx, s * 70 - 12, -104, 24, 14, SILVER, 5)
    rect(ctx, -64, -110, 128, 106, SILVER, 10)
    ellipse(ctx, 0, -110, 64, 12)
    paint(ctx, shade(SILVER, 0.3), LW)
    gloss(ctx, -40, -64, 8, 26, 0.6)
    line(ctx, [(-64, -30), (64, -30)], 3, shade(SILVER, 0.2))


def striped(ctx, pts, base, stripe):
    """Fills a polygon with vertical pyjama stripes and outlines it."""
    ctx.save()
    poly(ctx, pts)
    ctx.clip()
    ctx.set_source_rgb(*base)
    ctx.paint()
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    for x in range(int(min(xs)), int(max(xs)) + 1, 18):
        ctx.rectangle(x, min(ys), 8, max(ys) - min(ys))
    ctx.set_source_rgb(*stripe)
    ctx.fill()
    ctx.restore()
    poly(ctx, pts)
    paint(ctx, None, LW)


def p9s(ctx):  # striped pajamas on a coat stand, behind right
    post(ctx, 290, DARK_WOOD, 12, 80)
    for s in (-1, 1):
        line(ctx, [(0, -280), (s * 22, -294)], 7, DARK_WOOD)
    striped(ctx, [(-26, -140), (26, -140), (30, -40), (6, -40), (0, -100), (-6, -40), (-30, -40)],
            tint(BLUE, 0.5), BLUE)
    striped(ctx, [(-30, -260), (30, -260), (68, -230), (54, -206), (40, -216), (40, -130), (-40, -130), (-40, -216),
                  (-54, -206), (-68, -230)], tint(BLUE, 0.5), BLUE)
    poly(ctx, [(-14, -260), (0, -240), (14, -260)])
    paint(ctx, PAPER, 3)
    for y in (-222, -196, -170):
        circle(ctx, 0, y, 4)
        paint(ctx, PAPER, 2)


def p9a(ctx):  # roll of question-mark stickers, table right
    ellipse(ctx, 0, -40, 36, 36)
    paint(ctx, PAPER, LW)
    circle(ctx, 0, -40, 14)
    paint(ctx, ASH, 3)
    for k in range(5):
        a = -2.4 + k * 0.55
        x, y = 27 * math.cos(a), -40 + 27 * math.sin(a)
        circle(ctx, x, y, 8)
        paint(ctx, (1.0, 0.85, 0.2), 2)
    poly(ctx, [(30, -20), (80, -10), (74, -2), (26, -6)])
    paint(ctx, PAPER, 3)
    circle(ctx, 56, -10, 8)
    paint(ctx, (1.0, 0.85, 0.2), 2)
    ctx.move_to(52, -14)
    ctx.curve_to(52, -20, 60, -20, 60, -14)
    ctx.line_to(56, -10)
    paint(ctx, None, 2)


def p9b(ctx):  # sparkling mop, behind left
    rect(ctx, -6, -300, 12, 250, APOLOGY_RED, 4)
    rect(ctx, -20, -60, 40, 14, ASH, 4)
    for k in range(9):
        x = -44 + k * 11
        ctx.move_to(x * 0.4, -50)
        ctx.curve_to(x * 0.6, -30, x, -20, x * 1.1, -6)
        paint(ctx, None, 12)
        ctx.move_to(x * 0.4, -50)
        ctx.curve_to(x * 0.6, -30, x, -20, x * 1.1, -6)
        ctx.set_source_rgb(*PAPER)
        ctx.set_line_width(7)
        ctx.stroke()
    sparkles(ctx, [(40, -80, 14), (-40, -110, 10), (30, -200, 9)])


def p10s(ctx):  # ribbon with a bow and golden scissors, wall
    ctx.move_to(-150, -110)
    ctx.curve_to(-90, -30, -40, -40, 0, -70)
    ctx.curve_to(40, -40, 90, -30, 150, -110)
    paint(ctx, None, 22)
    ctx.move_to(-150, -110)
    ctx.curve_to(-90, -30, -40, -40, 0, -70)
    ctx.curve_to(40, -40, 90, -30, 150, -110)
    ctx.set_source_rgb(*APOLOGY_RED)
    ctx.set_line_width(14)
    ctx.stroke()
    for s in (-1, 1):
        poly(ctx, [(0, -70), (s * 46, -104), (s * 50, -44)])
        paint(ctx, APOLOGY_RED, LW)
        poly(ctx, [(0, -70), (s * 18, -20), (s * 30, -28)])
        paint(ctx, shade(APOLOGY_RED, 0.15), 3)
    circle(ctx, 0, -70, 12)
    paint(ctx, shade(APOLOGY_RED, 0.2), LW)
    ctx.save()
    ctx.translate(100, -30)
    for a in (-0.35, 0.35):
        ctx.save()
        ctx.rotate(a)
        rect(ctx, -4, -40, 8, 40, SILVER, 3, 3)
        circle(ctx, 0, 8, 10)
        paint(ctx, None, 6, ink=GOLD)
        ctx.restore()
    ctx.restore()


def p10a(ctx):  # wall calendar on an easel, behind centre (wide, shows round the counterpart)
    tripod(ctx, 250, 90)
    rect(ctx, -130, -260, 260, 190, PAPER, 6)
    rect(ctx, -130, -260, 260, 40, APOLOGY_RED, 6)
    for k in (-80, 80):
        circle(ctx, k, -262, 7)
        paint(ctx, SILVER, 3)
    for row in range(4):
        for col in range(7):
            rect(ctx, -118 + col * 34, -212 + row * 34, 28, 26, (0.94, 0.94, 0.94), 3, 2)
    circle(ctx, -118 + 5 * 34 + 14, -212 + 2 * 34 + 13, 20)
    paint(ctx, None, 5, ink=APOLOGY_RED)


def p10b(ctx):  # purple envelope with a skull seal, table centre
    for x in (-26, 20):
        ellipse(ctx, x, -56, 12, 6)
        paint(ctx, GOLD, 3)
    envelope(ctx, 100, 56, PURPLE, y=-4)
    circle(ctx, 0, -28, 12)
    paint(ctx, APOLOGY_RED, 3)
    circle(ctx, 0, -30, 6)
    paint(ctx, PAPER, 0)


def p11s(ctx):  # framed crayon drawing of a family at the sea, wall
    x, y, w, h = frame(ctx, 280, 130, (0.95, 0.82, 0.40), PAPER, 12)
    ctx.rectangle(x, y + h * 0.55, w, h * 0.45)
    paint(ctx, (0.35, 0.65, 0.95), 0)
    for k in range(4):
        ctx.move_to(x + 10 + k * 60, y + h * 0.62)
        ctx.curve_to(x + 25 + k * 60, y + h * 0.55, x + 40 + k * 60, y + h * 0.7, x + 55 + k * 60, y + h * 0.62)
        paint(ctx, None, 3, ink=PAPER)
    circle(ctx, x + w - 30, y + 24, 14)
    paint(ctx, GOLD, 3)
    for k, (px, size, col) in enumerate(((60, 1.0, APOLOGY_RED), (95, 1.0, BLUE), (125, 0.7, LEAF))):
        cx, cy = x + px, y + h * 0.48
        circle(ctx, cx, cy - 22 * size, 10 * size)
        paint(ctx, None, 3, ink=col)
        line(ctx, [(cx, cy - 12 * size), (cx, cy + 16 * size)], 3, col)
        line(ctx, [(cx - 12 * size, cy), (cx + 12 * size, cy - 4)], 3, col)
    rrect(ctx, x, y, w, h, 2)
    paint(ctx, None, LW)


def p11a(ctx):  # folded pink cloth, table left
    for k in range(3):
        rect(ctx, -46 + k * 2, -20 - k * 14, 92, 16, shade(PINK, k * 0.05), 6, 3)
    line(ctx, [(10, -44), (24, -48)], 5, BLUE)


def p11b(ctx):  # open box of crayons, table right
    cols = (APOLOGY_RED, ORANGE, GOLD, LEAF, BLUE, PURPLE)
    for k, col in enumerate(cols):
        x = -40 + k * 16
        rect(ctx, x - 6, -76 + (k % 2) * 6, 12, 50, col, 2, 2.5)
        poly(ctx, [(x - 6, -76 + (k % 2) * 6), (x + 6, -76 + (k % 2) * 6), (x, -88 + (k % 2) * 6)])
        paint(ctx, col, 2.5)
    rect(ctx, -52, -46, 104, 44, (1.0, 0.85, 0.25), 4)
    line(ctx, [(-40, -26), (40, -26)], 5, LEAF)


def p12s(ctx):  # framed photo of the pigeon on a weather map, wall
    x, y, w, h = frame(ctx, 160, 130, DARK_WOOD, (0.45, 0.75, 0.95), 12)
    blob(ctx, [(x + 20, y + 30), (x + 80, y + 16), (x + 120, y + 40), (x + 110, y + 90), (x + 40, y + 96), (x + 14, y + 70)])
    paint(ctx, (0.70, 0.85, 0.50), 2.5)
    cx, cy = x + w / 2, y + h * 0.58
    ellipse(ctx, cx, cy, 26, 20)
    paint(ctx, (0.62, 0.64, 0.70), 3)
    circle(ctx, cx + 18, cy - 20, 12)
    paint(ctx, (0.62, 0.64, 0.70), 3)
    circle(ctx, cx + 20, cy - 22, 3)
    paint(ctx, INK, 0)
    poly(ctx, [(cx + 29, cy - 20), (cx + 38, cy - 17), (cx + 29, cy - 14)])
    paint(ctx, ORANGE, 2)
    ellipse(ctx, cx + 6, cy - 8, 8, 5)
    paint(ctx, (0.45, 0.70, 0.55), 0)


def p12a(ctx):  # open light-blue umbrella with suns, front left
    line(ctx, [(0, -150), (0, -16)], 6)
    ctx.arc(-10, -16, 10, 0, math.pi)
    paint(ctx, None, 6)
    ctx.move_to(-76, -110)
    ctx.curve_to(-70, -176, 70, -176, 76, -110)
    for k in range(4):
        x0 = 76 - k * 38
        ctx.curve_to(x0 - 10, -122, x0 - 28, -122, x0 - 38, -110)
    ctx.close_path()
    paint(ctx, LIGHT_BLUE, LW)
    for x in (-40, 0, 40):
        circle(ctx, x, -136 - (8 if x == 0 else 0), 8)
        paint(ctx, GOLD, 2.5)
    line(ctx, [(0, -166), (0, -178)], 6)


def p12b(ctx):  # round moon poster board on a stand, behind centre (wide)
    tripod(ctx, 160, 80)
    circle(ctx, 0, -240, 120)
    paint(ctx, (0.16, 0.22, 0.45), LW)
    circle(ctx, -10, -240, 80)
    paint(ctx, (1.0, 0.93, 0.60), LW)
    face_dots(ctx, -10, -250, 22, 6)
    circle(ctx, 80, -310, 22)
    paint(ctx, GOLD, 3)
    for k in range(8):
        a = k * TAU / 8
        line(ctx, [(80 + 28 * math.cos(a), -310 + 28 * math.sin(a)), (80 + 36 * math.cos(a), -310 + 36 * math.sin(a))], 4, GOLD)


def p13s(ctx):  # glowing golden calendar page with a zero, wall
    for k in range(12):
        a = k * TAU / 12
        line(ctx, [(0, -75), (80 * math.cos(a), -75 + 80 * math.sin(a))], 8, (1.0, 0.92, 0.55))
    rect(ctx, -56, -146, 112, 142, (1.0, 0.90, 0.45), 6)
    rect(ctx, -56, -146, 112, 30, APOLOGY_RED, 6)
    ellipse(ctx, 0, -64, 26, 36)
    paint(ctx, None, 12, ink=INK)
    ctx.arc(34, -126, 10, 0.5, 5.2)
    ctx.arc_negative(40, -128, 8, 4.6, 1.1)
    ctx.close_path()
    paint(ctx, PAPER, 0)


def p13a(ctx):  # sleepy alarm clock in a nightcap, table centre
    clock(ctx, 0, -40, 32, PAPER, bells=False, hands=False)
    face_dots(ctx, 0, -42, 10, sleepy=True, smile=False)
    circle(ctx, 0, -26, 5)
    paint(ctx, INK, 0)
    for s in (-1, 1):
        line(ctx, [(s * 20, -12), (s * 28, -4)], 5)
    ctx.move_to(-30, -60)
    ctx.curve_to(-20, -92, 30, -96, 44, -84)
    ctx.line_to(22, -64)
    ctx.curve_to(10, -70, -10, -68, -30, -60)
    ctx.close_path()
    paint(ctx, BLUE, 3)
    circle(ctx, 46, -82, 7)
    paint(ctx, PAPER, 3)


def p13b(ctx):  # old leather notebook with a gold star, table left
    book_upright(ctx, 80, 100, (0.55, 0.33, 0.20), lean=0.1)
    ctx.save()
    ctx.rotate(0.1)
    star(ctx, 6, -56, 18, 8)
    paint(ctx, GOLD, 3)
    line(ctx, [(30, -100), (30, -8)], 3, shade(BROWN, 0.4))
    ctx.restore()


def p14s(ctx):  # fluffy white puppy with a red ribbon, front centre
    ellipse(ctx, 0, -36, 40, 32)
    paint(ctx, PAPER, LW)
    for s in (-1, 1):
        ellipse(ctx, s * 20, -8, 14, 9)
        paint(ctx, PAPER, LW)
    circle(ctx, 0, -86, 32)
    paint(ctx, PAPER, LW)
    for s in (-1, 1):
        ellipse(ctx, s * 30, -86, 10, 20, angle=s * 0.3)
        paint(ctx, (0.92, 0.90, 0.88), LW)
    face_dots(ctx, 0, -90, 12, 4.5)
    circle(ctx, 0, -80, 5)
    paint(ctx, INK, 0)
    for s in (-1, 1):
        poly(ctx, [(0, -58), (s * 18, -68), (s * 18, -48)])
        paint(ctx, APOLOGY_RED, 3)
    circle(ctx, 0, -58, 5)
    paint(ctx, APOLOGY_RED, 3)


def p14a(ctx):  # open ring box with a gold ring, table centre
    ctx.move_to(-34, -44)
    ctx.curve_to(-34, -84, 34, -84, 34, -44)
    ctx.close_path()
    paint(ctx, shade(APOLOGY_RED, 0.25), LW)
    rect(ctx, -36, -46, 72, 42, APOLOGY_RED, 8)
    ellipse(ctx, 0, -46, 14, 16)
    paint(ctx, None, 6, ink=GOLD)
    star(ctx, 0, -64, 8, 3.5)
    paint(ctx, PAPER, 2)
    sparkles(ctx, [(24, -70, 8)])


def p14b(ctx):  # blue-and-white lidded teacup, table right
    ellipse(ctx, 0, -8, 40, 8)
    paint(ctx, PAPER, LW)
    ctx.move_to(-34, -56)
    ctx.curve_to(-34, -20, -20, -12, 0, -12)
    ctx.curve_to(20, -12, 34, -20, 34, -56)
    ctx.close_path()
    paint(ctx, PAPER, LW)
    for x in (-18, 0, 18):
        ctx.move_to(x - 6, -42)
        ctx.curve_to(x - 6, -30, x + 6, -30, x + 6, -42)
        paint(ctx, None, 3, ink=BLUE)
    ellipse(ctx, 0, -58, 36, 8)
    paint(ctx, PAPER, LW)
    ctx.arc(0, -62, 22, math.pi, TAU)
    paint(ctx, PAPER, LW)
    circle(ctx, 0, -86, 6)
    paint(ctx, BLUE, 3)


def p15s(ctx):  # shiny clean mug, table left
    ctx.arc(34, -42, 18, -math.pi / 2, math.pi / 2)
    paint(ctx, None, 14)
    ctx.arc(34, -42, 18, -math.pi / 2, math.pi / 2)
    paint(ctx, None, 7, ink=PAPER)
    rect(ctx, -34, -78, 68, 74, PAPER, 10)
    ellipse(ctx, 0, -76, 32, 6)
    paint(ctx, (0.9, 0.9, 0.92), 3)
    gloss(ctx, -18, -48, 5, 18, 0.9)
    sparkles(ctx, [(-48, -84, 12), (40, -90, 8)])


def p15a(ctx):  # wrinkled sheet with a coffee ring, table right
    ctx.save()
    ctx.rotate(-0.12)
    poly(ctx, [(-40, -110), (-10, -104), (20, -112), (42, -106), (38, -60), (44, -8), (10, -4), (-20, -10), (-42, -4),
               (-38, -56)])
    paint(ctx, PAPER, LW)
    for k in range(4):
        line(ctx, [(-28, -92 + k * 14), (24 - (k % 2) * 14, -92 + k * 14)], 3, ASH)
    circle(ctx, 10, -36, 18)
    paint(ctx, None, 5, ink=(0.55, 0.38, 0.22))
    line(ctx, [(-40, -60), (-10, -52), (20, -64), (40, -58)], 2, shade(PAPER, 0.2))
    ctx.restore()


def p15b(ctx):  # envelope pinned to a cork board, behind left
    tripod(ctx, 120, 60)
    rect(ctx, -80, -250, 160, 140, DARK_WOOD, 6)
    rect(ctx, -70, -240, 140, 120, CORK, 3, 3)
    envelope(ctx, 100, 64, PAPER, y=-140)
    circle(ctx, 0, -208, 6)
    paint(ctx, APOLOGY_RED, 2.5)
    x, y = 26, -164
    poly(ctx, [(x - 10, y - 14), (x + 10, y - 14), (x - 10, y + 14), (x + 10, y + 14)])
    paint(ctx, GOLD, 2.5)


def p16s(ctx):  # tactics whiteboard with backward arrows, behind right
    tripod(ctx, 160, 70, SILVER)
    rect(ctx, -90, -270, 180, 130, PAPER, 6)
    rect(ctx, -80, -260, 160, 110, GREEN_BOARD, 3, 3)
    line(ctx, [(0, -260), (0, -150)], 2, PAPER)
    circle(ctx, 0, -205, 16)
    paint(ctx, None, 2, ink=PAPER)
    for (x, y) in ((-50, -230), (40, -180)):
        circle(ctx, x, y, 6)
        paint(ctx, None, 3, ink=PAPER)
    curve(ctx, (50, -240), (20, -250), (-20, -240), (-60, -190), 4, GOLD)
    poly(ctx, [(-66, -182), (-64, -202), (-50, -192)])
    paint(ctx, GOLD, 0)
    curve(ctx, (40, -170), (10, -160), (-20, -170), (-40, -168), 4, APOLOGY_RED)
    poly(ctx, [(-46, -168), (-34, -178), (-34, -158)])
    paint(ctx, APOLOGY_RED, 0)


def p16a(ctx):  # yellow arrow sign pointing left, front right
    post(ctx, 150, WOOD, 12, 50)
    arrow_left(ctx, 0, -128, 62, (1.0, 0.84, 0.2))


def p16b(ctx):  # sheet of red arrow stickers, table centre
    ctx.save()
    ctx.rotate(0.08)
    rect(ctx, -38, -64, 76, 60, PAPER, 4)
    for row in range(2):
        for col in range(2):
            cx, cy = -18 + col * 36, -48 + row * 28
            circle(ctx, cx, cy, 12)
            paint(ctx, APOLOGY_RED, 2)
            arrow_left(ctx, cx, cy, 7, PAPER, 0)
    ctx.restore()


def p17s(ctx):  # black hardcover with a white fingerprint, table left
    book_upright(ctx, 76, 110, (0.12, 0.12, 0.14), lean=-0.05)
    ctx.save()
    ctx.rotate(-0.05)
    for r in (6, 11, 16, 21):
        ctx.arc(6, -56, r, math.pi * 0.9, math.pi * 2.3)
        paint(ctx, None, 2.5, ink=PAPER)
    ctx.restore()


def p17a(ctx):  # bow tie on a velvet cushion, table centre
    rect(ctx, -52, -30, 104, 26, PURPLE, 12)
    for x in (-44, 44):
        circle(ctx, x, -8, 5)
        paint(ctx, GOLD, 2)
    for s in (-1, 1):
        poly(ctx, [(0, -44), (s * 34, -60), (s * 34, -28)])
        paint(ctx, INK, 3)
    rect(ctx, -8, -52, 16, 16, (0.2, 0.2, 0.22), 4, 3)


def p17b(ctx):  # caution tape roll on a stand with the tape pulled across, behind centre (wide)
    line(ctx, [(-130, -230), (130, -250)], 26)
    ctx.save()
    ctx.move_to(-130, -243)
    ctx.line_to(130, -263)
    ctx.line_to(130, -237)
    ctx.line_to(-130, -217)
    ctx.close_path()
    ctx.clip_preserve()
    ctx.set_source_rgb(1.0, 0.86, 0.1)
    ctx.fill()
    for k in range(-140, 150, 30):
        poly(ctx, [(k, -280), (k + 12, -280), (k - 28, -200), (k - 40, -200)])
        paint(ctx, INK, 0)
    ctx.restore()
    ctx.save()
    ctx.translate(-130, 0)
    post(ctx, 240, SILVER, 10, 50)
    ctx.restore()
    ctx.save()
    ctx.translate(130, 0)
    post(ctx, 262, SILVER, 10, 50)
    ctx.restore()
    circle(ctx, -130, -232, 36)
    paint(ctx, (1.0, 0.86, 0.1), LW)
    circle(ctx, -130, -232, 14)
    paint(ctx, ASH, 3)


def p18s(ctx):  # framed newspaper with a big clock, wall
    x, y, w, h = frame(ctx, 170, 140, DARK_WOOD, (0.96, 0.95, 0.90), 12)
    line(ctx, [(x + 10, y + 14), (x + w - 10, y + 14)], 8)
    clock(ctx, x + 44, y + 66, 26, PAPER, bells=False)
    for k in range(5):
        line(ctx, [(x + 82, y + 36 + k * 14), (x + w - 12, y + 36 + k * 14)], 3, ASH)


def p18a(ctx):  # microwave with a clock-face dial, table centre
    line(ctx, [(30, -66), (44, -92)], 3)
    circle(ctx, 44, -94, 4)
    paint(ctx, APOLOGY_RED, 2)
    rect(ctx, -60, -70, 120, 66, SILVER, 8)
    rect(ctx, -50, -60, 70, 46, (0.25, 0.28, 0.34), 4, 3)
    gloss(ctx, -36, -48, 8, 4, 0.4)
    clock(ctx, 40, -38, 14, PAPER, bells=False)


def p18b(ctx):  # thick green ledger with a paper clip, table right
    book_upright(ctx, 80, 104, (0.22, 0.52, 0.32), spine_w=22, lean=0.06)
    ctx.save()
    ctx.rotate(0.06)
    rect(ctx, 2, -76, 38, 24, (0.95, 0.92, 0.80), 3, 2.5)
    rrect(ctx, 30, -118, 12, 36, 6)
    paint(ctx, None, 3, ink=SILVER)
    ctx.restore()


def p19s(ctx):  # cat union flag, behind left
    post(ctx, 300, SILVER, 10, 50)
    circle(ctx, 0, -302, 8)
    paint(ctx, GOLD, 3)
    ctx.move_to(5, -292)
    through(ctx, [(50, -300), (100, -288), (104, -216), (54, -224), (5, -214)])
    ctx.close_path()
    paint(ctx, ORANGE, LW)
    paw(ctx, 40, -262, 22, PAPER)
    ellipse(ctx, 78, -240, 12, 6)
    paint(ctx, PAPER, 0)
    poly(ctx, [(88, -240), (98, -248), (98, -232)])
    paint(ctx, PAPER, 0)


def p19a(ctx):  # plush red sofa with a sleeping cat cushion, front right
    rect(ctx, -70, -90, 140, 60, (0.85, 0.25, 0.25), 20)
    rect(ctx, -70, -50, 140, 40, shade((0.85, 0.25, 0.25), 0.1), 10)
    for s in (-1, 1):
        rect(ctx, s * 62 - 16, -74, 32, 64, (0.85, 0.25, 0.25), 14)
        rect(ctx, s * 54 - 5, -14, 10, 12, DARK_WOOD, 2, 3)
    ellipse(ctx, 0, -62, 38, 16)
    paint(ctx, (0.98, 0.75, 0.45), 3)
    cat_head(ctx, -26, -70, 16, (0.98, 0.75, 0.45), 3)
    face_dots(ctx, -26, -70, 6, sleepy=True, smile=False)


def p19b(ctx):  # punch clock on a stand with a paw card, behind right
    rect(ctx, -12, -150, 24, 146, ASH, 4)
    ellipse(ctx, 0, -4, 40, 8)
    paint(ctx, shade(ASH, 0.2), LW)
    rect(ctx, -60, -270, 120, 124, (0.68, 0.70, 0.74), 10)
    clock(ctx, 0, -228, 30, PAPER, bells=False)
    rect(ctx, -30, -180, 60, 12, INK, 3, 0)
    rect(ctx, 4, -196, 34, 44, (1.0, 0.95, 0.80), 3, 3)
    paw(ctx, 21, -172, 12, ORANGE)


# Each prop is the function named after its catalogue key: p0s draws present "0s".
PROPS = {name[1:]: fn for name, fn in list(globals().items()) if name.startswith("p") and name[1:-1].isdigit()}


# Largest prop size per place (width, height): the middle of the table stays under
# the counterpart's chin, the wall piece between the counterpart's balloon and the gauge.
PLACE_LIMITS = {0: (170, 170), 1: (170, 150), 2: (170, 170), 3: (150, 130), 4: (130, 88), 5: (150, 130),
                6: (200, 330), 7: (300, 420), 8: (200, 330), 9: (300, 105)}


def render(draw, place):
    """Draws a prop, scaled to fit its place, cropped so the standing point is the bottom middle."""
    max_w, max_h = PLACE_LIMITS[place]
    scale = 1.0
    for _ in range(2):
        surface, ctx = canvas(WORK, WORK)
        ctx.translate(WORK / 2, WORK - 3)
        ctx.scale(scale, scale)
        draw(ctx)
        left, top, right, bottom = alpha_bounds(surface)
        if left == 0 or top == 0 or right == WORK:
            raise SystemExit("presents.py: a prop runs off the drawing canvas")
        half = max(WORK / 2 - left, right - WORK / 2) + 2
        if scale < 1.0:
            break
        scale = min(1.0, max_w / (2 * half), max_h / (WORK - top))
        if scale == 1.0:
            break
    x0 = int(WORK / 2 - half)
    y0 = max(0, top - 2)
    out, octx = canvas(int(2 * half), WORK - y0)
    octx.set_source_surface(surface, -x0, -y0)
    octx.paint()
    return out


def main():
    with open("Resources/contrio/presents.json", encoding="utf-8") as f:
        catalogue = json.load(f)["data"]
    for key in sorted(catalogue, key=lambda k: (int(k[:-1]), k[-1])):
        if key not in PROPS:
            sys.exit("presents.py: no prop design for present %s" % key)
        stage, grade = int(key[:-1]), key[-1]
        save(render(PROPS[key], catalogue[key]["place_id"]), "Resources/images/contrio/contrio_%d/contrio_%d_p_%s.png" % (stage, stage, grade))


if __name__ == "__main__":
    main()
