#!/usr/bin/python3
"""Builds the counterparts: play layers, bust, icons, ending pictures and the sweat drop.

Usage (from the repo root): tools/assets/cast.py

Reads tools/cast.json and writes, per chara_id N, into
Resources/images/chara/chara_N/:
  chara_N_play_body / _eye_0 / _eye_1 / _mouth_0 / _mouth_1 / _head.png
      one 400 x 480 canvas whose centre is the centre of the face. The head
      layer (hair, brows, hat) rocks and bobs about that centre in play, so
      the skull is a circle around it and everything fixed to the face (skin,
      ears, neck) stays in the body layer: the neck can never come loose.
  chara_N.png          600 x 800 bust; the answer modal parks its centre 100
                       above the screen bottom, so the face sits in the top half
  chara_N_icon.png     round face icon for the stage list (CELL_ICON_SIZE)
  chara_N_ending_s|a|b.png   ending pictures: triumphant, relieved, awkward (ENDING_PICTURE_SIZE)
  chara_N_ei_s|a|b.png       ending icons (ENDING_ICON_SIZE)
and Resources/images/chara/chara_ase.png, the shared sweat drops on a
300 x 300 canvas with the same centre.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kit  # noqa: E402

from ink import (TAU, alpha_bounds, canvas, circle, curve, drop, ellipse, gloss, line, paint, poly,  # noqa: E402
                 rays, rrect, save, shade, sparkle, star, through, tint)
from style import (APOLOGY_RED, CELL_ICON_SIZE, ENDING_ICON_SIZE, ENDING_PICTURE_SIZE, GOLD, GRADE_COLOURS, INK, LEAF,  # noqa: E402
                   NAVY, PAPER, SKIN, SKY)

OUT = "Resources/images/chara"
PLAY_W, PLAY_H = 400, 480
BUST_W, BUST_H = 600, 800
ENDING_W, ENDING_H = ENDING_PICTURE_SIZE
ICON = CELL_ICON_SIZE[0]
EI = ENDING_ICON_SIZE[0]
LW = 4.0          # outline in output pixels for play and bust pictures
MOUTH_INSIDE = (0.45, 0.09, 0.12)
TONGUE = (0.93, 0.45, 0.50)
BLUSH = (0.96, 0.55, 0.55)
WHITE = PAPER
ASH_LIGHT = (0.85, 0.85, 0.88)

# Ending moods: background, accent.
MOOD = {
    "s": ((0.99, 0.82, 0.35), (1.0, 0.93, 0.62)),
    "a": ((0.62, 0.86, 0.72), (0.80, 0.94, 0.84)),
    "b": ((0.55, 0.60, 0.72), (0.45, 0.50, 0.62)),
}

# Expression presets: (eyes, mouth, brows, arms, sweat).
EXPRESSIONS = {
    "rest": ("open", "rest", "normal", "down", False),
    "bust": ("open", "rest", "normal", "down", False),
    "s": ("happy", "grin", "up", "up", False),
    "a": ("calm", "smile", "relaxed", "chest", False),
    "b": ("side", "wavy", "worried", "scratch", True),
}


def rgb(hexstr):
    v = int(hexstr, 16)
    return ((v >> 16) / 255, ((v >> 8) & 255) / 255, (v & 255) / 255)


# ---------------------------------------------------------------- face parts

def face_path(ctx, c):
    """Skull circle on top, the character's jaw below."""
    r = c["R"]
    jw, chin, sq = c["jaw"]
    cy = r * chin
    ctx.new_path()
    ctx.arc(0, 0, r, math.pi, TAU)
    wx = r * jw
    ctx.curve_to(wx, cy * sq * 0.9, wx * (0.35 + sq * 0.55), cy, 0, cy)
    ctx.curve_to(-wx * (0.35 + sq * 0.55), cy, -wx, cy * sq * 0.9, -r, 0)
    ctx.close_path()


def ears(ctx, c):
    r, kind = c["R"], c.get("ears", "round")
    if kind is None:
        return
    for s in (-1, 1):
        if kind == "round":
            ellipse(ctx, s * (r - 2), 8, 13, 17)
            paint(ctx, c["skin"], LW)
            curve(ctx, (s * (r + 2), 0), (s * (r + 7), 4), (s * (r + 6), 14), (s * (r + 1), 18), 3)
        elif kind == "pointy":
            poly(ctx, [(s * (r - 6), -6), (s * (r + 26), -22), (s * (r - 2), 24)])
            paint(ctx, c["skin"], LW)
        elif kind == "bolt":
            rrect(ctx, s * (r + 6) - 10, -16, 20, 36, 7)
            paint(ctx, (0.72, 0.76, 0.82), LW)


def nose(ctx, c):
    kind = c.get("nose", "dot")
    if kind == "dot":
        curve(ctx, (-4, 22), (-2, 25), (2, 25), (4, 22), 3)
    elif kind == "big":
        ellipse(ctx, 0, 20, 11, 13)
        paint(ctx, shade(c["skin"], 0.08), LW)
    elif kind == "button":
        ellipse(ctx, 0, 21, 6, 4.5)
        paint(ctx, shade(c["skin"], 0.12), 0)


def cheeks(ctx, c, strength=0.45):
    ex = c.get("eye_dx", 28)
    for s in (-1, 1):
        ellipse(ctx, s * (ex + 14), 28, 13, 7)
        paint(ctx, BLUSH, 0, alpha=strength)


def draw_face(ctx, c):
    ears(ctx, c)
    face_path(ctx, c)
    paint(ctx, c["skin"], LW)
    if c.get("blush", True):
        cheeks(ctx, c, c.get("blush_alpha", 0.45))
    nose(ctx, c)
    if "face_extra" in c:
        c["face_extra"](ctx, c)


# ---------------------------------------------------------------- eyes

def eye_pos(c):
    return c.get("eye_dx", 28), c.get("eye_y", 2)


def eyes_open(ctx, c, look=0.0):
    ex, ey = eye_pos(c)
    kind = c.get("eyes", "dot")
    for s in (-1, 1):
        x = s * ex
        if kind == "dot":
            ellipse(ctx, x + look * 4, ey, 7, 10)
            paint(ctx, INK, 0)
            circle(ctx, x + look * 4 - 2, ey - 4, 2.6)
            paint(ctx, WHITE, 0)
        elif kind == "narrow":
            ellipse(ctx, x + look * 3, ey, 10, 4)
            paint(ctx, INK, 0)
            line(ctx, [(x - 13, ey - 6), (x + 12, ey - 9 if s < 0 else ey - 6)], 3.5)
        elif kind in ("big", "sleepy", "sparkly", "teary", "hopeful"):
            rx, ry = (14, 17) if kind != "hopeful" else (13, 16)
            ellipse(ctx, x, ey, rx, ry)
            paint(ctx, WHITE, LW)
            iris = c.get("iris", (0.35, 0.25, 0.18))
            ellipse(ctx, x + look * 5, ey + 2, rx * 0.68, ry * 0.74)
            paint(ctx, iris, 0)
            ellipse(ctx, x + look * 5, ey + 3, rx * 0.36, ry * 0.42)
            paint(ctx, INK, 0)
            if kind == "sparkly":
                star(ctx, x + look * 5 - 4, ey - 4, 6, 2.6, 4)
                paint(ctx, WHITE, 0)
            else:
                circle(ctx, x + look * 5 - 4, ey - 4, 3.6)
                paint(ctx, WHITE, 0)
            circle(ctx, x + look * 5 + 4, ey + 7, 1.8)
            paint(ctx, WHITE, 0)
            if kind == "sleepy":
                ctx.save()
                ellipse(ctx, x, ey, rx, ry)
                ctx.clip()
                ctx.rectangle(x - rx - 2, ey - ry - 2, 2 * rx + 4, ry * 0.9)
                paint(ctx, c["skin"], 0)
                ctx.restore()
                ellipse(ctx, x, ey, rx, ry)
                paint(ctx, None, LW)
                line(ctx, [(x - rx, ey - ry * 0.12), (x + rx, ey - ry * 0.12)], LW)
            if kind == "teary":
                ctx.save()
                ellipse(ctx, x, ey, rx, ry)
                ctx.clip()
                ctx.rectangle(x - rx, ey + ry * 0.45, 2 * rx, ry)
                paint(ctx, (0.65, 0.85, 1.0), 0, alpha=0.8)
                ctx.restore()
                ellipse(ctx, x, ey, rx, ry)
                paint(ctx, None, LW)
            # upper lash line
            ctx.arc(x, ey, rx + 0.5, math.pi * 1.1, math.pi * 1.9)
            paint(ctx, None, 5.5)
        elif kind == "alien":
            ellipse(ctx, s * 33, ey - 2, 19, 27, angle=s * 0.45)
            paint(ctx, INK, LW)
            ellipse(ctx, s * 33 - 6 + look * 4, ey - 12, 6, 8, angle=s * 0.45)
            paint(ctx, WHITE, 0)
            circle(ctx, s * 33 + 7 + look * 4, ey + 10, 3)
            paint(ctx, WHITE, 0, alpha=0.8)
        elif kind == "pixel":
            ctx.rectangle(x - 8 + look * 4, ey - 11, 16, 20)
            paint(ctx, c["pixel"], 0)
            ctx.rectangle(x - 8 + look * 4, ey - 11, 6, 6)
            paint(ctx, WHITE, 0, alpha=0.8)
    if "eyewear" in c:
        c["eyewear"](ctx, c)


def eyes_closed(ctx, c, kind="closed"):
    ex, ey = eye_pos(c)
    style = c.get("eyes", "dot")
    for s in (-1, 1):
        x = s * ex
        if style == "alien":
            x = s * 33
        w = 10 if style in ("dot", "narrow") else 14
        if style == "pixel":
            if kind == "happy":
                line(ctx, [(x - 9, ey + 5), (x, ey - 6), (x + 9, ey + 5)], 6, c["pixel"])
            else:
                ctx.rectangle(x - 9, ey + (0 if kind == "closed" else -2), 18, 5)
                paint(ctx, c["pixel"], 0)
            continue
        if kind == "happy":          # ^ ^
            curve(ctx, (x - w, ey + 5), (x - w * 0.5, ey - 9), (x + w * 0.5, ey - 9), (x + w, ey + 5), 5.5)
        elif kind == "calm":         # peaceful lids, drooping
            curve(ctx, (x - w, ey), (x - w * 0.5, ey + 8), (x + w * 0.5, ey + 8), (x + w, ey), 5)
            line(ctx, [(x + s * w * 0.9, ey + 1), (x + s * (w + 5), ey - 3)], 3)
        else:                        # blink
            curve(ctx, (x - w, ey + 1), (x - w * 0.5, ey + 6), (x + w * 0.5, ey + 6), (x + w, ey + 1), 5)
    if "eyewear" in c:
        c["eyewear"](ctx, c)


def draw_eyes(ctx, c, state):
    if state == "open":
        eyes_open(ctx, c)
    elif state == "side":
        eyes_open(ctx, c, look=1.0)
    else:
        eyes_closed(ctx, c, state)


# ---------------------------------------------------------------- mouths

def mouth_y(c):
    return c.get("mouth_y", 40)


def open_mouth(ctx, c, w, h, y):
    ctx.move_to(-w, y - h * 0.35)
    ctx.curve_to(-w * 0.6, y - h * 0.55, w * 0.6, y - h * 0.55, w, y - h * 0.35)
    ctx.curve_to(w * 0.9, y + h * 0.9, -w * 0.9, y + h * 0.9, -w, y - h * 0.35)
    ctx.close_path()


def draw_mouth(ctx, c, state):
    y = mouth_y(c)
    kind = c.get("mouth", "smile")
    if kind == "pixel":
        col = c["pixel"]
        if state in ("open", "grin"):
            ctx.rectangle(-12, y - 8, 24, 16)
            paint(ctx, col, 0)
            ctx.rectangle(-7, y - 3, 14, 6)
            paint(ctx, c["visor"], 0)
        elif state == "wavy":
            line(ctx, [(-14, y), (-7, y - 4), (0, y), (7, y - 4), (14, y)], 5, col)
        elif state == "smile":
            line(ctx, [(-12, y - 4), (-6, y + 2), (6, y + 2), (12, y - 4)], 5, col)
        else:
            ctx.rectangle(-12, y - 2, 24, 5)
            paint(ctx, col, 0)
        return
    if state == "open":
        w = c.get("mouth_w", 13)
        open_mouth(ctx, c, w, 22, y)
        paint(ctx, MOUTH_INSIDE, LW)
        ctx.save()
        open_mouth(ctx, c, w, 22, y)
        ctx.clip()
        ellipse(ctx, 0, y + 14, w * 0.75, 8)
        paint(ctx, TONGUE, 0)
        if kind == "fang":
            for s in (-1, 1):
                poly(ctx, [(s * 10, y - 9), (s * 4, y - 9), (s * 7, y - 1)])
                paint(ctx, WHITE, 0)
        ctx.restore()
        return
    if state == "grin":
        w = c.get("mouth_w", 13) + 6
        ctx.move_to(-w, y - 6)
        ctx.line_to(w, y - 6)
        ctx.curve_to(w * 0.9, y + 22, -w * 0.9, y + 22, -w, y - 6)
        ctx.close_path()
        paint(ctx, MOUTH_INSIDE, LW)
        ctx.save()
        ctx.move_to(-w, y - 6)
        ctx.line_to(w, y - 6)
        ctx.curve_to(w * 0.9, y + 22, -w * 0.9, y + 22, -w, y - 6)
        ctx.close_path()
        ctx.clip()
        ctx.rectangle(-w, y - 8, 2 * w, 7)
        paint(ctx, WHITE, 0)
        ellipse(ctx, 0, y + 14, w * 0.6, 7)
        paint(ctx, TONGUE, 0)
        ctx.restore()
        return
    if state == "smile":
        curve(ctx, (-14, y - 3), (-7, y + 7), (7, y + 7), (14, y - 3), 4.5)
        return
    if state == "wavy":
        line_pts = [(-15, y + 2), (-9, y - 3), (-3, y + 2), (3, y - 3), (9, y + 2), (15, y - 3)]
        ctx.move_to(*line_pts[0])
        through(ctx, line_pts[1:])
        paint(ctx, None, 4.5)
        return
    # rest mouths, by character
    if kind == "smile":
        curve(ctx, (-11, y - 2), (-5, y + 5), (5, y + 5), (11, y - 2), 4.5)
    elif kind == "nervous":
        curve(ctx, (-12, y), (-5, y + 4), (4, y - 3), (12, y + 1), 4.5)
    elif kind == "flat":
        line(ctx, [(-10, y), (10, y)], 4.5)
    elif kind == "cat":
        ctx.move_to(-13, y - 3)
        ctx.curve_to(-11, y + 5, -2, y + 5, 0, y - 1)
        ctx.curve_to(2, y + 5, 11, y + 5, 13, y - 3)
        paint(ctx, None, 4)
    elif kind == "grin":
        w = c.get("mouth_w", 16)
        ctx.move_to(-w, y - 5)
        ctx.curve_to(-w * 0.6, y + 12, w * 0.6, y + 12, w, y - 5)
        ctx.close_path()
        paint(ctx, WHITE, LW)
        line(ctx, [(-w * 0.8, y + 1), (w * 0.8, y + 1)], 2.5)
    elif kind == "fang":
        curve(ctx, (-12, y - 2), (-5, y + 5), (5, y + 5), (12, y - 2), 4.5)
        for s in (-1, 1):
            poly(ctx, [(s * 9, y + 1), (s * 3, y + 3), (s * 7, y + 10)])
            paint(ctx, WHITE, 2.5)
    elif kind == "wobble":
        curve(ctx, (-10, y + 2), (-5, y - 3), (5, y + 5), (10, y), 4.5)


# ---------------------------------------------------------------- brows and hair

def brows(ctx, c, state):
    ex, ey = eye_pos(c)
    col = c.get("brow_colour", INK)
    width = c.get("brow_w", 6)
    length = c.get("brow_len", 11)
    base = ey - c.get("brow_gap", 26)
    tilt = {"normal": c.get("brow_tilt", 0), "up": 2, "worried": 7, "relaxed": 1, "angry": -6}[state]
    lift = {"normal": 0, "up": -8, "worried": -3, "relaxed": 0, "angry": 2}[state]
    for s in (-1, 1):
        x = s * ex
        inner = (x - s * length, base + lift - tilt)
        outer = (x + s * length, base + lift + tilt * 0.4)
        if c.get("brows") == "long":
            # long drooping brows that hang past the eyes
            ctx.move_to(x - s * 10, base + lift - tilt)
            ctx.curve_to(x + s * 6, base - 6 + lift, x + s * 22, base + lift, x + s * 34, base + 24 + lift)
            paint(ctx, None, 9, ink=INK)
            ctx.move_to(x - s * 10, base + lift - tilt)
            ctx.curve_to(x + s * 6, base - 6 + lift, x + s * 22, base + lift, x + s * 34, base + 24 + lift)
            ctx.set_source_rgb(*col)
            ctx.set_line_width(5)
            ctx.stroke()
            continue
        if c.get("brows") == "bushy":
            line(ctx, [inner, outer], width + 7, INK)
            line(ctx, [inner, outer], width + 2, col)
            continue
        line(ctx, [inner, outer], width, col)


def cap_path(ctx, r, left_deg, right_deg, fringe):
    """Hair cap: an arc over the skull from the left side to the right side, back along the fringe."""
    ctx.new_path()
    ctx.arc(0, 0, r, math.pi - math.radians(left_deg), TAU + math.radians(right_deg))
    through(ctx, fringe)
    ctx.close_path()


def bumps(ctx, r, centre_deg_from, centre_deg_to, count, size, colour, cy=0):
    for i in range(count):
        a = math.radians(centre_deg_from + (centre_deg_to - centre_deg_from) * i / max(1, count - 1))
        circle(ctx, r * math.cos(a), cy + r * math.sin(a), size)
        paint(ctx, colour, LW)


# ---------------------------------------------------------------- bodies

def torso_path(ctx, sw, top, bottom=420, flare=14):
    ctx.new_path()
    ctx.move_to(-sw * 0.4, top)
    ctx.curve_to(-sw * 0.8, top, -sw, top + 12, -sw, top + 58)
    ctx.line_to(-sw - flare, bottom)
    ctx.line_to(sw + flare, bottom)
    ctx.line_to(sw, top + 58)
    ctx.curve_to(sw, top + 12, sw * 0.8, top, sw * 0.4, top)
    ctx.close_path()


def neck(ctx, c):
    nw = c.get("neck_w", 20)
    ctx.rectangle(-nw, c["R"] * 0.6, 2 * nw, 50)
    paint(ctx, shade(c["skin"], 0.1), LW)


def body_top(c):
    return c["R"] * c["jaw"][1] + c.get("neck_len", 8)


def torso(ctx, c):
    top = body_top(c)
    torso_path(ctx, c["sw"], top)
    paint(ctx, c["coat"], LW)
    # sleeve seams suggest arms at rest
    for s in (-1, 1):
        curve(ctx, (s * (c["sw"] - 22), top + 46), (s * (c["sw"] - 18), top + 120),
              (s * (c["sw"] - 16), top + 200), (s * (c["sw"] - 14), 420), 3, shade(c["coat"], 0.45))


def v_collar(ctx, c, depth=66, width=28, shirt=None, tie=None, lapel=True):
    top = body_top(c)
    poly(ctx, [(-width, top - 4), (width, top - 4), (0, top + depth)])
    paint(ctx, shirt or WHITE, LW)
    if tie:
        poly(ctx, [(-8, top + 2), (8, top + 2), (5, top + 14), (-5, top + 14)])
        paint(ctx, tie, LW)
        poly(ctx, [(-5, top + 14), (5, top + 14), (11, top + depth + 30), (0, top + depth + 42), (-11, top + depth + 30)])
        paint(ctx, tie, LW)
    if lapel:
        for s in (-1, 1):
            poly(ctx, [(s * width, top - 4), (s * (width + 16), top + 4), (s * 14, top + depth + 8), (0, top + depth)])
            paint(ctx, shade(c["coat"], 0.12), LW)


def arms(ctx, c, pose, over=False):
    """Arms that leave the torso outline; drawn after the head layer when over is set."""
    top = body_top(c)
    sw = c["sw"]
    sleeve = c.get("sleeve", c["coat"])
    hand = c.get("hand", c["skin"])
    def limb(pts, hand_at):
        ctx.move_to(*pts[0])
        through(ctx, pts[1:])
        ctx.set_source_rgb(*INK)
        ctx.set_line_width(38 + LW * 2)
        ctx.stroke()
        ctx.move_to(*pts[0])
        through(ctx, pts[1:])
        ctx.set_source_rgb(*sleeve)
        ctx.set_line_width(38)
        ctx.stroke()
        circle(ctx, hand_at[0], hand_at[1], 17)
        paint(ctx, hand, LW)
    if pose == "up" and over:
        for s in (-1, 1):
            limb([(s * (sw - 20), top + 40), (s * (sw + 30), top - 10), (s * (sw + 48), -40)], (s * (sw + 50), -62))
    elif pose == "chest" and over:
        limb([(sw - 16, top + 70), (sw - 30, top + 110), (20, top + 70)], (14, top + 60))
    elif pose == "scratch" and over:
        limb([(sw - 18, top + 40), (sw + 40, top + 10), (c["R"] + 30, -10)], (c["R"] + 12, -28))


# ---------------------------------------------------------------- the cast

def hair_short_curly(ctx, c):
    r = c["R"]
    col = c["hair"]
    bumps(ctx, r + 2, 190, 350, 8, 17, col)
    cap_path(ctx, r + 4, 10, 10, [(r * 0.7, -30), (r * 0.3, -42), (-r * 0.2, -40), (-r * 0.7, -30)])
    paint(ctx, col, 0)
    for x in (-36, -10, 16, 40):
        circle(ctx, x, -44 + abs(x) * 0.18, 14)
        paint(ctx, col, LW)


def chef_hat(ctx, c, height=120, top_y=None):
    r = c["R"]
    base = -r + 18 if top_y is None else top_y
    rrect(ctx, -r * 0.78, base - 34, r * 1.56, 40, 10)
    paint(ctx, WHITE, LW)
    ctx.move_to(-r * 0.72, base - 30)
    through(ctx, [(-r * 1.0, base - height * 0.55), (-r * 0.55, base - height * 0.95), (0, base - height),
                  (r * 0.55, base - height * 0.95), (r * 1.0, base - height * 0.55), (r * 0.72, base - 30)])
    ctx.close_path()
    paint(ctx, WHITE, LW)
    for x in (-r * 0.35, r * 0.35):
        curve(ctx, (x, base - 36), (x * 1.2, base - height * 0.5), (x * 0.9, base - height * 0.7), (x * 0.7, base - height * 0.8),
              3, (0.8, 0.8, 0.85))


def head_baker(ctx, c, brow_state):
    hair_short_curly(ctx, c)
    brows(ctx, c, brow_state)
    chef_hat(ctx, c, 118, top_y=-c["R"] + 6)


def face_flour(ctx, c):
    for (x, y, rx, ry) in ((-44, 20, 11, 7), (-32, 30, 6, 4), (-52, 32, 4, 3)):
        ellipse(ctx, x, y, rx, ry)
        paint(ctx, WHITE, 0, alpha=0.9)


def outfit_baker(ctx, c):
    top = body_top(c)
    # white double-breasted jacket, pink bib apron
    poly(ctx, [(-30, top - 2), (30, top - 2), (0, top + 28)])
    paint(ctx, shade(WHITE, 0.08), LW)
    rrect(ctx, -60, top + 34, 120, 200, 16)
    paint(ctx, rgb("F48FB1"), LW)
    for s in (-1, 1):
        line(ctx, [(s * 56, top + 38), (s * 36, top - 2)], 6, rgb("F48FB1"))
    rrect(ctx, -24, top + 58, 48, 30, 8)
    paint(ctx, tint(rgb("F48FB1"), 0.4), 3)
    for y in (top + 20, top + 50):
        for s in (-1, 1):
            circle(ctx, s * 76, y, 5)
            paint(ctx, ASH_LIGHT, 2.5)


def head_teacher(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    cap_path(ctx, r + 5, 18, 22, [(r * 0.95, -8), (r * 0.6, -38), (-r * 0.1, -52), (-r * 0.55, -42), (-r * 0.9, -6)])
    paint(ctx, col, LW)
    curve(ctx, (-r * 0.45, -r - 2), (-r * 0.4, -r * 0.8), (-r * 0.3, -r * 0.7), (-r * 0.2, -50), 3, shade(col, 0.35))
    for x in (-8, 18, 40):
        curve(ctx, (x - 20, -r + 10), (x, -r * 0.9), (x + 14, -r * 0.7), (x + 22, -44), 2.5, shade(col, 0.25))
    brows(ctx, c, brow_state)


def glasses_thick(ctx, c):
    ex, ey = eye_pos(c)
    for s in (-1, 1):
        rrect(ctx, s * ex - 20, ey - 15, 40, 30, 8)
        paint(ctx, None, 7)
        rrect(ctx, s * ex - 17, ey - 12, 34, 24, 6)
        paint(ctx, (0.8, 0.9, 1.0), 0, alpha=0.25)
    line(ctx, [(-ex + 20, ey - 4), (ex - 20, ey - 4)], 6)
    for s in (-1, 1):
        line(ctx, [(s * (ex + 20), ey - 6), (s * (c["R"] - 2), ey - 8)], 6)


def outfit_teacher(ctx, c):
    v_collar(ctx, c, depth=70, width=30, tie=rgb("2E7D32"))
    top = body_top(c)
    # whistle on a red lanyard
    ctx.move_to(-40, top - 2)
    ctx.curve_to(-46, top + 50, -30, top + 90, -22, top + 100)
    paint(ctx, None, 9, ink=APOLOGY_RED)
    ctx.move_to(40, top - 2)
    ctx.curve_to(46, top + 50, 10, top + 90, -6, top + 100)
    paint(ctx, None, 9, ink=APOLOGY_RED)
    rrect(ctx, -28, top + 92, 34, 20, 9)
    paint(ctx, (0.8, 0.82, 0.86), LW)
    circle(ctx, -2, top + 102, 6)
    paint(ctx, INK, 0)


def back_long_pink(ctx, c):
    r = c["R"]
    ctx.move_to(-r - 10, -10)
    through(ctx, [(-r - 30, 80), (-r - 30, 200), (r + 30, 200), (r + 30, 80), (r + 10, -10)])
    ctx.arc_negative(0, -10, r + 10, 0, math.pi)
    ctx.close_path()
    paint(ctx, shade(c["hair"], 0.12), LW)


def head_streamer(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    cap_path(ctx, r + 6, 40, 40, [(r * 0.9, 40), (r * 0.85, -10), (r * 0.45, -28), (r * 0.15, -20), (0, -32),
                                  (-r * 0.25, -18), (-r * 0.55, -30), (-r * 0.88, -8), (-r * 0.92, 40)])
    paint(ctx, col, LW)
    # cat-ear headset: band, cat ears, ear cups and a boom microphone
    purple = rgb("7E57C2")
    for s in (-1, 1):
        poly(ctx, [(s * 30, -r * 0.92), (s * 62, -r * 1.42), (s * 70, -r * 0.7)])
        paint(ctx, purple, LW)
        poly(ctx, [(s * 40, -r * 0.92), (s * 60, -r * 1.25), (s * 63, -r * 0.85)])
        paint(ctx, rgb("F8BBD0"), 0)
    ctx.arc(0, 0, r + 12, math.pi * 1.12, math.pi * 1.88)
    paint(ctx, None, 14, ink=INK)
    ctx.arc(0, 0, r + 12, math.pi * 1.12, math.pi * 1.88)
    paint(ctx, None, 8, ink=purple)
    for s in (-1, 1):
        rrect(ctx, s * (r + 6) - 14, -14, 28, 44, 12)
        paint(ctx, purple, LW)
    curve(ctx, (-r - 4, 24), (-r + 4, 56), (-40, 56), (-26, 50), 6)
    circle(ctx, -24, 49, 7)
    paint(ctx, INK, 0)
    brows(ctx, c, brow_state)


def outfit_hoodie(ctx, c):
    top = body_top(c)
    ctx.move_to(-62, top - 6)
    ctx.curve_to(-40, top + 30, 40, top + 30, 62, top - 6)
    paint(ctx, None, LW)
    for s in (-1, 1):
        line(ctx, [(s * 18, top + 16), (s * 22, top + 70)], 4, PAPER)
    # paw print
    px, py = 44, top + 78
    ellipse(ctx, px, py, 13, 11)
    paint(ctx, tint(c["coat"], 0.55), 0)
    for dx, dy in ((-12, -14), (-4, -20), (5, -20), (13, -14)):
        circle(ctx, px + dx, py + dy, 5)
        paint(ctx, tint(c["coat"], 0.55), 0)


def head_monk(ctx, c, brow_state):
    r = c["R"]
    gloss(ctx, -r * 0.35, -r * 0.62, 18, 9, 0.6)
    brows(ctx, c, brow_state)


def outfit_monk(ctx, c):
    top = body_top(c)
    saffron = rgb("F9A825")
    brown = rgb("8D5524")
    poly(ctx, [(-c["sw"] - 2, top + 40), (-30, top - 6), (30, top - 6), (c["sw"], top + 200), (-c["sw"] - 14, top + 400)])
    paint(ctx, saffron, LW)
    poly(ctx, [(-34, top - 2), (0, top + 30), (34, top - 2)])
    paint(ctx, brown, LW)
    for i in range(11):
        a = math.pi * (0.08 + 0.84 * i / 10)
        circle(ctx, 54 * math.cos(a), top + 4 + 58 * math.sin(a), 7)
        paint(ctx, rgb("6D4C41"), 2.5)
    circle(ctx, 0, top + 72, 10)
    paint(ctx, rgb("6D4C41"), 2.5)


def side_patch(ctx, r, a0, a1, thick, colour):
    """A crescent of hair hugging the skull between two angles (degrees, cairo's clockwise)."""
    ctx.new_path()
    ctx.arc(0, 0, r + 4, math.radians(a0), math.radians(a1))
    ctx.arc_negative(0, 0, r - thick, math.radians(a1), math.radians(a0))
    ctx.close_path()
    paint(ctx, colour, LW)


def head_official(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    side_patch(ctx, r, 160, 205, 12, col)
    side_patch(ctx, r, 335, 380, 12, col)
    # a few long strands combed over a bare crown, skin showing between them
    for i, y in enumerate((-r * 0.9, -r * 0.7, -r * 0.5)):
        ctx.move_to(-r * 0.98, y + 44 - i * 6)
        ctx.curve_to(-r * 0.6, y - 14, r * 0.3, y - 16, r * 0.95, y + 30)
        paint(ctx, None, 12, ink=INK)
        ctx.move_to(-r * 0.98, y + 44 - i * 6)
        ctx.curve_to(-r * 0.6, y - 14, r * 0.3, y - 16, r * 0.95, y + 30)
        ctx.set_source_rgb(*col)
        ctx.set_line_width(6)
        ctx.stroke()
    gloss(ctx, r * 0.25, -r * 0.88, 10, 4, 0.5)
    brows(ctx, c, brow_state)


def outfit_official(ctx, c):
    v_collar(ctx, c, depth=60, width=26, tie=rgb("1565C0"))
    top = body_top(c)
    poly(ctx, [(c["sw"] - 6, top + 10), (c["sw"] + 6, top + 46), (-c["sw"] + 10, top + 240), (-c["sw"] - 4, top + 196)])
    paint(ctx, APOLOGY_RED, LW)
    star(ctx, -52, top + 40, 10, 4.5)
    paint(ctx, GOLD, 3)


def head_alien(ctx, c, brow_state):
    r = c["R"]
    for s in (-1, 1):
        ctx.move_to(s * 24, -r + 8)
        ctx.curve_to(s * 28, -r - 30, s * 44, -r - 40, s * 54, -r - 56)
        paint(ctx, None, 11)
        ctx.move_to(s * 24, -r + 8)
        ctx.curve_to(s * 28, -r - 30, s * 44, -r - 40, s * 54, -r - 56)
        ctx.set_source_rgb(*shade(c["skin"], 0.15))
        ctx.set_line_width(6)
        ctx.stroke()
        circle(ctx, s * 56, -r - 62, 12)
        paint(ctx, rgb("FFEB3B"), LW)
        gloss(ctx, s * 56 - 4, -r - 66, 4, 3, 0.9)


def outfit_alien(ctx, c):
    top = body_top(c)
    ctx.move_to(-56, top - 4)
    ctx.curve_to(-70, top + 40, 70, top + 40, 56, top - 4)
    ctx.curve_to(40, top + 16, -40, top + 16, -56, top - 4)
    ctx.close_path()
    paint(ctx, tint(c["coat"], 0.5), LW)
    for x in (-30, 30):
        line(ctx, [(x, top + 40), (x * 1.6, top + 200)], 3, tint(c["coat"], 0.6))
    circle(ctx, 40, top + 60, 9)
    paint(ctx, GOLD, 3)
    star(ctx, 40, top + 60, 6, 2.5)
    paint(ctx, APOLOGY_RED, 0)


def head_zoo(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    cap_path(ctx, r + 4, 20, 20, [(r * 0.9, -6), (r * 0.4, -34), (-r * 0.4, -34), (-r * 0.9, -6)])
    paint(ctx, col, LW)
    brows(ctx, c, brow_state)
    khaki = rgb("A1887F")
    ellipse(ctx, 0, -r + 14, r * 1.65, 20)
    paint(ctx, shade(khaki, 0.05), LW)
    ctx.move_to(-r * 0.86, -r + 10)
    through(ctx, [(-r * 0.8, -r - 40), (0, -r - 50), (r * 0.8, -r - 40), (r * 0.86, -r + 10)])
    ctx.close_path()
    paint(ctx, khaki, LW)
    ctx.rectangle(-r * 0.84, -r - 6, r * 1.68, 14)
    paint(ctx, rgb("5D4037"), LW)


def face_beard(ctx, c):
    r = c["R"]
    col = c["hair"]
    ctx.move_to(-r * 1.05, 0)
    through(ctx, [(-r * 1.02, 40), (-r * 0.7, 86), (-r * 0.3, 100), (0, 104), (r * 0.3, 100), (r * 0.7, 86), (r * 1.02, 40), (r * 1.05, 0)])
    through(ctx, [(r * 0.72, 26), (r * 0.4, 30), (0, 26), (-r * 0.4, 30), (-r * 0.72, 26), (-r * 1.05, 0)])
    ctx.close_path()
    paint(ctx, col, LW)
    ellipse(ctx, 0, 44, 26, 16)
    paint(ctx, c["skin"], 0)
    nose(ctx, dict(c, nose="big"))


def outfit_zoo(ctx, c):
    v_collar(ctx, c, depth=40, width=30, shirt=shade(c["coat"], 0.1), lapel=False)
    top = body_top(c)
    for s in (-1, 1):
        poly(ctx, [(s * 30, top - 4), (s * 62, top + 6), (s * 40, top + 30)])
        paint(ctx, tint(c["coat"], 0.15), LW)
        rrect(ctx, s * 58 - 24, top + 60, 48, 40, 6)
        paint(ctx, tint(c["coat"], 0.1), 3)
    circle(ctx, -58, top + 80, 14)
    paint(ctx, PAPER, 3)
    circle(ctx, -64, top + 76, 4)
    circle(ctx, -52, top + 76, 4)
    paint(ctx, INK, 0)


def head_idol(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    ribbon = rgb("4DD0C4")
    for s in (-1, 1):
        ctx.move_to(s * (r - 6), -r * 0.5)
        through(ctx, [(s * (r + 44), -r * 0.3), (s * (r + 56), 40), (s * (r + 34), 120), (s * (r + 14), 70), (s * (r + 4), 0)])
        ctx.close_path()
        paint(ctx, col, LW)
    cap_path(ctx, r + 6, 20, 20, [(r * 0.9, -4), (r * 0.6, -30), (r * 0.3, -22), (0, -36), (-r * 0.3, -22),
                                  (-r * 0.6, -30), (-r * 0.9, -4)])
    paint(ctx, col, LW)
    for s in (-1, 1):
        x, y = s * (r + 4), -r * 0.55
        poly(ctx, [(x, y), (x - 24, y - 18), (x - 24, y + 18)])
        paint(ctx, ribbon, LW)
        poly(ctx, [(x, y), (x + 24, y - 18), (x + 24, y + 18)])
        paint(ctx, ribbon, LW)
        circle(ctx, x, y, 7)
        paint(ctx, tint(ribbon, 0.3), LW)
    star(ctx, -r * 0.55, -r * 0.62, 12, 5)
    paint(ctx, GOLD, 3)
    brows(ctx, c, brow_state)


def outfit_idol(ctx, c):
    top = body_top(c)
    mint = rgb("A7F3E4")
    for i in range(7):
        x = -72 + i * 24
        circle(ctx, x, top + 6, 14)
        paint(ctx, PAPER, 3)
    poly(ctx, [(-20, top + 24), (0, top + 40), (20, top + 24), (20, top + 56), (0, top + 40), (-20, top + 56)])
    paint(ctx, mint, 3)
    for x in (-60, 60):
        star(ctx, x, top + 70, 9, 4)
        paint(ctx, GOLD, 2.5)
    ctx.rectangle(-c["sw"] - 10, top + 120, 2 * c["sw"] + 20, 30)
    paint(ctx, mint, LW)


def head_chef(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    cap_path(ctx, r + 5, 8, 8, [(r * 0.9, -24), (r * 0.4, -44), (0, -48), (-r * 0.4, -44), (-r * 0.9, -24)])
    paint(ctx, col, LW)
    for x in (-36, -12, 12, 36):
        curve(ctx, (x, -50), (x * 1.05, -58), (x * 1.1, -66), (x * 1.12, -r + 2), 3, tint(col, 0.22))
    gloss(ctx, -r * 0.4, -r * 0.8, 14, 5, 0.4)
    brows(ctx, c, brow_state)


def face_moustache(ctx, c):
    y = mouth_y(c) - 12
    for s in (-1, 1):
        ctx.move_to(0, y)
        ctx.curve_to(s * 16, y - 8, s * 34, y - 2, s * 44, y + 14)
        ctx.curve_to(s * 50, y + 24, s * 60, y + 22, s * 62, y + 12)
        paint(ctx, None, 7)
        ctx.move_to(0, y)
        ctx.curve_to(s * 16, y - 8, s * 34, y - 2, s * 44, y + 14)
        ctx.curve_to(s * 50, y + 24, s * 60, y + 22, s * 62, y + 12)
        ctx.set_source_rgb(*c["hair"])
        ctx.set_line_width(3)
        ctx.stroke()


def outfit_chef(ctx, c):
    top = body_top(c)
    red = APOLOGY_RED
    poly(ctx, [(-40, top - 4), (40, top - 4), (0, top + 44)])
    paint(ctx, red, LW)
    ellipse(ctx, 0, top + 10, 14, 10)
    paint(ctx, shade(red, 0.15), LW)
    for y in (top + 50, top + 90, top + 130):
        for s in (-1, 1):
            circle(ctx, s * 40, y, 6)
            paint(ctx, GOLD, 2.5)


def head_robot(ctx, c, brow_state):
    r = c["R"]
    line(ctx, [(0, -r + 2), (0, -r - 34)], 11)
    line(ctx, [(0, -r + 2), (0, -r - 34)], 5, (0.75, 0.78, 0.84))
    circle(ctx, 0, -r - 40, 11)
    paint(ctx, APOLOGY_RED, LW)
    gloss(ctx, -3, -r - 44, 4, 3, 0.8)


def face_visor(ctx, c):
    rrect(ctx, -58, -30, 116, 96, 30)
    paint(ctx, c["visor"], LW)
    gloss(ctx, -32, -16, 16, 6, 0.25)


def outfit_robot(ctx, c):
    top = body_top(c)
    black = (0.15, 0.15, 0.18)
    poly(ctx, [(-c["sw"], top + 50), (-40, top - 4), (0, top + 90), (40, top - 4), (c["sw"], top + 50),
               (c["sw"] + 14, 420), (-c["sw"] - 14, 420)])
    paint(ctx, black, LW)
    poly(ctx, [(-36, top), (36, top), (0, top + 86)])
    paint(ctx, c["coat"], LW)
    poly(ctx, [(0, top + 10), (-22, top), (-22, top + 22)])
    paint(ctx, black, 2.5)
    poly(ctx, [(0, top + 10), (22, top), (22, top + 22)])
    paint(ctx, black, 2.5)
    for y in (top + 40, top + 64):
        circle(ctx, 0, y, 4)
        paint(ctx, black, 0)
    rrect(ctx, -c["sw"] - 16, top + 96, 50, 60, 8)
    paint(ctx, PAPER, LW)
    line(ctx, [(-c["sw"] - 12, top + 116), (-c["sw"] + 30, top + 116)], 2.5, ASH_LIGHT)


def head_demon(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    bone = rgb("F5E6C8")
    for s in (-1, 1):
        ctx.move_to(s * r * 0.8, -r * 0.5)
        ctx.curve_to(s * r * 1.25, -r * 0.7, s * r * 1.35, -r * 1.1, s * r * 1.15, -r * 1.55)
        ctx.curve_to(s * r * 1.0, -r * 1.2, s * r * 0.8, -r * 1.05, s * r * 0.35, -r * 0.95)
        ctx.close_path()
        paint(ctx, bone, LW)
        for k in (0.35, 0.6):
            x0, y0 = s * r * (0.6 + 0.55 * k), -r * (0.75 + 0.45 * k)
            curve(ctx, (x0 - s * 14, y0 - 8), (x0, y0 - 2), (x0 + s * 6, y0 + 6), (x0 + s * 10, y0 + 14), 3, shade(bone, 0.3))
    spikes = [(r * 1.0, 0), (r * 1.1, -r * 0.4), (r * 0.8, -r * 0.5), (r * 0.95, -r * 0.95), (r * 0.45, -r * 0.85),
              (r * 0.35, -r * 1.3), (0, -r * 0.9), (-r * 0.35, -r * 1.3), (-r * 0.45, -r * 0.85), (-r * 0.95, -r * 0.95),
              (-r * 0.8, -r * 0.5), (-r * 1.1, -r * 0.4), (-r * 1.0, 0),
              (-r * 0.75, -r * 0.25), (-r * 0.5, -r * 0.45), (-r * 0.25, -r * 0.25), (0, -r * 0.5),
              (r * 0.25, -r * 0.25), (r * 0.5, -r * 0.45), (r * 0.75, -r * 0.25)]
    poly(ctx, spikes)
    paint(ctx, col, LW)
    brows(ctx, c, brow_state)


def outfit_demon(ctx, c):
    top = body_top(c)
    purple = rgb("6A1B9A")
    for s in (-1, 1):
        poly(ctx, [(s * 30, top - 8), (s * (c["sw"] + 30), top + 8), (s * (c["sw"] + 40), 420), (s * (c["sw"] - 10), 420)])
        paint(ctx, purple, LW)
    torso_path(ctx, c["sw"], top)
    paint(ctx, c["coat"], LW)
    for s in (-1, 1):
        ellipse(ctx, s * (c["sw"] - 14), top + 28, 40, 26)
        paint(ctx, (0.3, 0.3, 0.36), LW)
    ellipse(ctx, 0, top + 80, 18, 16)
    paint(ctx, rgb("F5E6C8"), 3)
    for s in (-1, 1):
        circle(ctx, s * 7, top + 78, 4.5)
        paint(ctx, INK, 0)
    line(ctx, [(-5, top + 90), (5, top + 90)], 2.5)


def head_child(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    cap_path(ctx, r + 8, 16, 16, [(r * 1.0, 10), (r * 0.9, -22), (r * 0.5, -22), (0, -22), (-r * 0.5, -22), (-r * 0.9, -22)])
    paint(ctx, col, LW)
    gloss(ctx, -r * 0.35, -r * 0.75, 20, 6, 0.3)
    brows(ctx, c, brow_state)


def outfit_child(ctx, c):
    top = body_top(c)
    ctx.move_to(-36, top - 2)
    ctx.curve_to(-30, top + 26, 30, top + 26, 36, top - 2)
    ctx.close_path()
    paint(ctx, PAPER, LW)
    rrect(ctx, 18, top + 36, 44, 28, 6)
    paint(ctx, PAPER, 3)
    line(ctx, [(26, top + 46), (52, top + 46)], 2.5, APOLOGY_RED)
    line(ctx, [(26, top + 54), (44, top + 54)], 2.5, ASH_LIGHT)
    # the crayon held up in one hand
    ctx.save()
    ctx.translate(-54, top + 56)
    ctx.rotate(-0.5)
    rrect(ctx, -7, -46, 14, 52, 3)
    paint(ctx, rgb("1E88E5"), 3)
    poly(ctx, [(-7, -46), (7, -46), (0, -62)])
    paint(ctx, rgb("1E88E5"), 3)
    ctx.restore()
    circle(ctx, -54, top + 60, 15)
    paint(ctx, c["skin"], LW)


def head_weather(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    cap_path(ctx, r + 5, 14, 14, [(r * 0.95, -4), (r * 0.75, -40), (r * 0.3, -52), (-r * 0.2, -38), (-r * 0.6, -46), (-r * 0.95, -4)])
    paint(ctx, col, LW)
    curve(ctx, (-r * 0.2, -38), (-r * 0.28, -r * 0.7), (-r * 0.3, -r * 0.8), (-r * 0.26, -r * 0.92), 3, tint(col, 0.25))
    brows(ctx, c, brow_state)
    drop(ctx, r * 0.55, -r * 0.35, 6)
    paint(ctx, (0.7, 0.9, 1.0), 3)


def outfit_weather(ctx, c):
    v_collar(ctx, c, depth=62, width=26, tie=rgb("FFB300"))
    top = body_top(c)
    for i in range(8):
        a = i * math.pi / 4
        line(ctx, [(-52 + 10 * math.cos(a), top + 36 + 10 * math.sin(a)), (-52 + 17 * math.cos(a), top + 36 + 17 * math.sin(a))], 3, GOLD)
    circle(ctx, -52, top + 36, 8)
    paint(ctx, GOLD, 2.5)
    # the pointer
    line(ctx, [(c["sw"] - 8, top + 120), (c["sw"] + 44, top - 40)], 9)
    line(ctx, [(c["sw"] - 8, top + 120), (c["sw"] + 44, top - 40)], 4, ASH_LIGHT)
    circle(ctx, c["sw"] + 45, top - 43, 6)
    paint(ctx, APOLOGY_RED, 2.5)
    circle(ctx, c["sw"] - 8, top + 116, 16)
    paint(ctx, c["skin"], LW)


def head_deity(ctx, c, brow_state):
    r = c["R"]
    ellipse(ctx, 0, -r - 24, r * 0.85, 16)
    paint(ctx, None, 12, ink=(1.0, 0.93, 0.55))
    ellipse(ctx, 0, -r - 24, r * 0.85, 16)
    paint(ctx, None, 4, ink=GOLD)
    for s in (-1, 1):
        ctx.move_to(s * r * 0.7, -r * 0.6)
        through(ctx, [(s * r * 1.15, -r * 0.45), (s * r * 1.2, -6), (s * r * 1.02, 10), (s * r * 0.9, -30)])
        ctx.close_path()
        paint(ctx, c["hair"], LW)
    gloss(ctx, -r * 0.3, -r * 0.75, 16, 7, 0.55)
    brows(ctx, c, brow_state)


def face_long_beard(ctx, c):
    r = c["R"]
    col = c["hair"]
    ctx.move_to(-r * 1.0, 6)
    through(ctx, [(-r * 1.02, 70), (-r * 0.6, 150), (-r * 0.15, 210), (0, 236), (r * 0.15, 210), (r * 0.6, 150),
                  (r * 1.02, 70), (r * 1.0, 6)])
    through(ctx, [(r * 0.7, 34), (r * 0.3, 26), (0, 30), (-r * 0.3, 26), (-r * 0.7, 34), (-r * 1.0, 6)])
    ctx.close_path()
    paint(ctx, col, LW)
    for x in (-30, 0, 30):
        curve(ctx, (x, 80), (x * 1.1, 120), (x * 0.8, 160), (x * 0.4, 190), 2.5, shade(col, 0.15))
    ellipse(ctx, 0, 44, 22, 13)
    paint(ctx, c["skin"], 0)
    for s in (-1, 1):
        curve(ctx, (s * 50, -10), (s * 56, -4), (s * 58, 4), (s * 56, 10), 2.5, shade(c["skin"], 0.3))


def outfit_deity(ctx, c):
    top = body_top(c)
    gold = GOLD
    poly(ctx, [(-c["sw"], top + 60), (-24, top), (24, top), (c["sw"], top + 60)], closed=False)
    paint(ctx, None, 10, ink=gold)
    for x, y in ((-70, top + 110), (70, top + 90), (-40, top + 200)):
        for dx in (-12, 0, 12):
            circle(ctx, x + dx, y - (6 if dx == 0 else 0), 10)
            paint(ctx, tint(gold, 0.6), 2.5)
    line(ctx, [(c["sw"] + 10, top + 200), (c["sw"] + 26, top - 30)], 10, rgb("8D6E63"))
    circle(ctx, c["sw"] + 27, top - 38, 13)
    paint(ctx, gold, LW)


def head_groom(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    cap_path(ctx, r + 5, 14, 14, [(r * 0.95, -6), (r * 0.6, -44), (0, -50), (-r * 0.6, -44), (-r * 0.95, -6)])
    paint(ctx, col, LW)
    ctx.move_to(6, -r - 2)
    ctx.curve_to(4, -r - 30, 22, -r - 42, 34, -r - 40)
    ctx.curve_to(22, -r - 30, 20, -r - 14, 22, -r + 6)
    ctx.close_path()
    paint(ctx, col, LW)
    brows(ctx, c, brow_state)


def outfit_groom(ctx, c):
    v_collar(ctx, c, depth=70, width=30, lapel=True)
    top = body_top(c)
    ctx.save()
    ctx.translate(0, top + 10)
    ctx.rotate(0.25)
    poly(ctx, [(0, 0), (-24, -12), (-24, 12)])
    paint(ctx, INK, 2)
    poly(ctx, [(0, 0), (24, -12), (24, 12)])
    paint(ctx, INK, 2)
    ctx.restore()
    for y in (top + 40, top + 58):
        circle(ctx, 0, y, 3)
        paint(ctx, INK, 0)
    for i in range(5):
        a = i * TAU / 5
        circle(ctx, -56 + 7 * math.cos(a), top + 36 + 7 * math.sin(a), 7)
        paint(ctx, APOLOGY_RED, 2.5)
    circle(ctx, -56, top + 36, 5)
    paint(ctx, shade(APOLOGY_RED, 0.2), 0)
    poly(ctx, [(-52, top + 46), (-46, top + 60), (-58, top + 52)])
    paint(ctx, LEAF, 2)


def head_newbie(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    pts = [(r * 0.95, 0)]
    for i in range(9):
        x = r * 0.85 - i * r * 0.21
        pts.append((x, -34 if i % 2 == 0 else -18))
    pts.append((-r * 0.98, 0))
    cap_path(ctx, r + 8, 12, 12, pts)
    paint(ctx, col, LW)
    for a in (200, 235, 270, 305, 340):
        ar = math.radians(a)
        x, y = (r + 6) * math.cos(ar), (r + 6) * math.sin(ar)
        poly(ctx, [(x - 10, y + 6), (x + 14 * math.cos(ar), y + 20 * math.sin(ar) - 4), (x + 10, y + 6)])
        paint(ctx, col, LW)
    brows(ctx, c, brow_state)


def outfit_newbie(ctx, c):
    v_collar(ctx, c, depth=64, width=28, tie=rgb("1E88E5"))
    top = body_top(c)
    rrect(ctx, 22, top + 70, 90, 70, 6)
    paint(ctx, rgb("FDD835"), LW)
    line(ctx, [(30, top + 80), (100, top + 80)], 3, shade(rgb("FDD835"), 0.3))
    circle(ctx, 30, top + 110, 16)
    paint(ctx, c["skin"], LW)


def head_coach(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    cap_path(ctx, r + 3, 20, 20, [(r * 0.98, -10), (r * 0.7, -44), (-r * 0.7, -44), (-r * 0.98, -10)])
    paint(ctx, col, LW)
    for x in range(-50, 60, 12):
        line(ctx, [(x, -50), (x + 2, -58)], 2, shade(col, 0.3))
    brows(ctx, c, brow_state)
    red = APOLOGY_RED
    ctx.move_to(-r * 0.95, -r * 0.55)
    ctx.curve_to(-r * 0.8, -r * 1.35, r * 0.8, -r * 1.35, r * 0.95, -r * 0.55)
    ctx.close_path()
    paint(ctx, red, LW)
    ctx.move_to(r * 0.4, -r * 0.62)
    ctx.curve_to(r * 1.1, -r * 0.72, r * 1.6, -r * 0.55, r * 1.55, -r * 0.4)
    ctx.curve_to(r * 1.2, -r * 0.42, r * 0.9, -r * 0.45, r * 0.4, -r * 0.5)
    ctx.close_path()
    paint(ctx, shade(red, 0.2), LW)
    line(ctx, [(-r * 0.6, -r * 0.8), (0, -r * 1.05), (r * 0.6, -r * 0.8)], 4, PAPER)
    # the anger mark on the temple: four brackets turned towards one point
    vx, vy = r * 0.52, -r * 0.3
    for q in range(4):
        ctx.save()
        ctx.translate(vx, vy)
        ctx.rotate(q * math.pi / 2)
        ctx.move_to(3, -13)
        ctx.curve_to(3, -6, 6, -3, 13, -3)
        paint(ctx, None, 4.5, ink=APOLOGY_RED)
        ctx.restore()


def outfit_coach(ctx, c):
    top = body_top(c)
    ctx.move_to(-40, top - 4)
    ctx.line_to(0, top + 30)
    ctx.line_to(40, top - 4)
    paint(ctx, None, 8, ink=PAPER)
    line(ctx, [(0, top + 30), (0, 420)], 3, shade(c["coat"], 0.35))
    for s in (-1, 1):
        line(ctx, [(s * (c["sw"] - 8), top + 40), (s * (c["sw"] + 6), 420)], 8, PAPER)
    rrect(ctx, 36, top + 60, 70, 92, 6)
    paint(ctx, rgb("8D6E63"), LW)
    rrect(ctx, 44, top + 74, 54, 72, 3)
    paint(ctx, PAPER, 2)
    rrect(ctx, 60, top + 56, 22, 12, 3)
    paint(ctx, ASH_LIGHT, 2.5)
    circle(ctx, 40, top + 104, 16)
    paint(ctx, c["skin"], LW)


def back_long_black(ctx, c):
    r = c["R"]
    ctx.move_to(-r - 8, -10)
    through(ctx, [(-r - 24, 60), (-r - 6, 130), (-50, 150), (-40, 180), (-30, 150), (r * 0.8, 130), (r + 20, 60), (r + 8, -10)])
    ctx.arc_negative(0, -10, r + 8, 0, math.pi)
    ctx.close_path()
    paint(ctx, shade(c["hair"], 0.0), LW)


def head_novelist(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    cap_path(ctx, r + 6, 30, 30, [(r * 0.98, 30), (r * 0.9, -16), (r * 0.4, -40), (0, -46), (-r * 0.3, -26),
                                  (-r * 0.8, -16), (-r * 0.98, 30)])
    paint(ctx, col, LW)
    curve(ctx, (r * 0.1, -r), (r * 0.2, -r * 0.8), (r * 0.3, -r * 0.6), (r * 0.4, -38), 2.5, tint(col, 0.25))
    # pen behind the ear
    ctx.save()
    ctx.translate(r + 4, -18)
    ctx.rotate(0.9)
    rrect(ctx, -40, -6, 64, 12, 5)
    paint(ctx, NAVY, 3)
    poly(ctx, [(24, -6), (38, 0), (24, 6)])
    paint(ctx, GOLD, 2.5)
    ctx.restore()
    brows(ctx, c, brow_state)


def glasses_round(ctx, c):
    ex, ey = eye_pos(c)
    for s in (-1, 1):
        circle(ctx, s * ex, ey, 18)
        paint(ctx, None, 4)
        circle(ctx, s * ex, ey, 16)
        paint(ctx, (0.8, 0.9, 1.0), 0, alpha=0.2)
    curve(ctx, (-ex + 18, ey - 2), (-6, ey - 8), (6, ey - 8), (ex - 18, ey - 2), 4)


def outfit_novelist(ctx, c):
    v_collar(ctx, c, depth=56, width=30, shirt=WHITE, lapel=False)
    top = body_top(c)
    for s in (-1, 1):
        line(ctx, [(s * 30, top - 4), (s * 8, top + 140)], 6, shade(c["coat"], 0.25))
    for y in (top + 80, top + 110):
        circle(ctx, 12, y, 4)
        paint(ctx, shade(c["coat"], 0.4), 0)
    for x, y in ((-60, top + 100), (-50, top + 112)):
        circle(ctx, x, y, 5)
        paint(ctx, NAVY, 0, alpha=0.7)


def head_scientist(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    spikes = []
    n = 15
    for i in range(n + 1):
        a = math.pi * (0.95 + 1.1 * i / n)
        rr = r + (38 if i % 2 == 0 else 10)
        spikes.append((rr * math.cos(a), rr * math.sin(a) - 4))
    poly(ctx, spikes + [(r * 0.7, -20), (0, -38), (-r * 0.7, -20)])
    paint(ctx, col, LW)
    for i in (2, 6, 10):
        a = math.pi * (0.95 + 1.1 * i / n)
        line(ctx, [(r * 0.6 * math.cos(a), r * 0.6 * math.sin(a)), ((r + 30) * math.cos(a), (r + 30) * math.sin(a) - 4)], 5, ASH_LIGHT)
    # goggles on the forehead
    ctx.rectangle(-r, -50, 2 * r, 12)
    paint(ctx, rgb("5D4037"), LW)
    for s in (-1, 1):
        circle(ctx, s * 26, -46, 17)
        paint(ctx, (0.55, 0.3, 0.15), LW)
        circle(ctx, s * 26, -46, 11)
        paint(ctx, rgb("80DEEA"), 3)
        gloss(ctx, s * 26 - 4, -50, 4, 3, 0.8)
    brows(ctx, dict(c, brow_gap=18), brow_state)


def outfit_scientist(ctx, c):
    v_collar(ctx, c, depth=70, width=32, shirt=rgb("8E24AA"), lapel=True)
    top = body_top(c)
    rrect(ctx, 30, top + 70, 44, 50, 4)
    paint(ctx, shade(c["coat"], 0.08), 3)
    for i, col in enumerate((APOLOGY_RED, NAVY, LEAF)):
        line(ctx, [(38 + i * 12, top + 74), (38 + i * 12, top + 58)], 5, col)
    for x, y, rr in ((-60, top + 90, 14), (-40, top + 140, 9)):
        circle(ctx, x, y, rr)
        paint(ctx, (0.35, 0.3, 0.28), 0, alpha=0.6)


def head_catcafe(ctx, c, brow_state):
    r = c["R"]
    col = c["hair"]
    cap_path(ctx, r + 7, 50, 50, [(r * 1.02, 54), (r * 0.82, 50), (r * 0.88, -14), (r * 0.4, -22), (0, -26), (-r * 0.4, -22),
                                  (-r * 0.88, -14), (-r * 0.82, 50), (-r * 1.02, 54)])
    paint(ctx, col, LW)
    # cat-shaped clip
    x, y = r * 0.58, -r * 0.5
    poly(ctx, [(x - 14, y + 6), (x - 12, y - 14), (x - 3, y - 4), (x + 3, y - 4), (x + 12, y - 14), (x + 14, y + 6), (x, y + 12)])
    paint(ctx, rgb("FF8A65"), 3)
    for s in (-1, 1):
        circle(ctx, x + s * 5, y + 1, 2)
        paint(ctx, INK, 0)
    brows(ctx, c, brow_state)


def outfit_catcafe(ctx, c):
    top = body_top(c)
    for y in range(int(top) + 10, 420, 18):
        ctx.rectangle(-c["sw"] - 14, y, 2 * c["sw"] + 28, 8)
    ctx.save()
    torso_path(ctx, c["sw"], top)
    ctx.clip()
    ctx.set_source_rgb(*rgb("5C6BC0"))
    ctx.fill()
    ctx.restore()
    torso_path(ctx, c["sw"], top)
    paint(ctx, None, LW)
    cream = rgb("FFF3D6")
    rrect(ctx, -62, top + 30, 124, 220, 14)
    paint(ctx, cream, LW)
    for s in (-1, 1):
        line(ctx, [(s * 58, top + 34), (s * 40, top - 4)], 6, cream)
    cx, cy = 0, top + 84
    poly(ctx, [(cx - 26, cy - 6), (cx - 22, cy - 30), (cx - 8, cy - 18), (cx + 8, cy - 18), (cx + 22, cy - 30), (cx + 26, cy - 6)])
    ellipse(ctx, cx, cy, 26, 20)
    paint(ctx, rgb("FFB74D"), 3)
    for s in (-1, 1):
        circle(ctx, cx + s * 9, cy - 2, 3)
        paint(ctx, INK, 0)
    for x, y in ((-80, top + 40), (70, top + 60), (-74, top + 100)):
        line(ctx, [(x, y), (x + 6, y + 3)], 2, PAPER)


CAST = {
    1: dict(skin=SKIN, R=80, jaw=(1.08, 1.0, 0.6), hair=rgb("8D5A3B"), head=head_baker, outfit=outfit_baker,
            coat=PAPER, sw=112, brow_tilt=7, brow_gap=19, brow_colour=rgb("4E342E"), mouth="nervous", face_extra=face_flour,
            nose="button", theme=rgb("F8BBD0")),
    2: dict(skin=rgb("F1C9A5"), R=76, jaw=(1.08, 1.08, 0.95), hair=rgb("9E9E9E"), head=head_teacher, outfit=outfit_teacher,
            coat=rgb("795548"), sw=120, eyewear=glasses_thick, mouth="flat", brows="bushy", brow_colour=rgb("757575"),
            blush_alpha=0.25, nose="big", theme=rgb("A5D6A7")),
    3: dict(skin=rgb("FCE4D6"), R=74, jaw=(0.98, 1.02, 0.45), hair=rgb("F8A5C2"), back=back_long_pink, head=head_streamer,
            outfit=outfit_hoodie, coat=rgb("B39DDB"), sw=92, eyes="sleepy", iris=rgb("9C27B0"), eye_dx=29, mouth="cat",
            brow_w=4, brow_colour=rgb("C2185B"), theme=rgb("CE93D8")),
    4: dict(skin=rgb("F3D2B0"), R=70, jaw=(0.98, 1.05, 0.5), hair=PAPER, head=head_monk, outfit=outfit_monk,
            coat=rgb("8D5524"), sw=90, eyes="narrow", brows="long", brow_colour=PAPER, mouth="smile", theme=rgb("FFCC80")),
    5: dict(skin=rgb("F5CFAE"), R=72, jaw=(0.95, 1.3, 0.6), hair=rgb("B0B0B0"), head=head_official, outfit=outfit_official,
            coat=NAVY, sw=98, nose="big", mouth="grin", mouth_w=20, mouth_y=50, brow_colour=rgb("8E8E8E"), theme=rgb("90CAF9")),
    6: dict(skin=rgb("8BC34A"), R=84, jaw=(0.9, 0.95, 0.25), hair=rgb("8BC34A"), head=head_alien, outfit=outfit_alien,
            coat=rgb("B0BEC5"), sw=80, eyes="alien", ears=None, nose="none", mouth="smile", mouth_y=50, blush=False,
            brows="none", theme=rgb("B39DDB")),
    7: dict(skin=rgb("E8B896"), R=82, jaw=(1.14, 1.05, 0.7), hair=rgb("5D4037"), head=head_zoo, outfit=outfit_zoo,
            coat=rgb("C8B88A"), sw=128, face_extra=face_beard, brows="bushy", brow_colour=rgb("5D4037"), nose="none",
            mouth="smile", theme=rgb("AED581")),
    8: dict(skin=rgb("FFE6D5"), R=72, jaw=(0.98, 1.0, 0.45), hair=rgb("FFE082"), head=head_idol, outfit=outfit_idol,
            coat=PAPER, sw=84, eyes="sparkly", iris=rgb("26A69A"), eye_dx=28, mouth="cat", brow_w=4,
            brow_colour=rgb("D4A84B"), blush_alpha=0.6, theme=rgb("80CBC4")),
    9: dict(skin=rgb("F0C8A0"), R=74, jaw=(0.98, 1.15, 0.55), hair=rgb("212121"), head=head_chef, outfit=outfit_chef,
            coat=rgb("263238"), sw=104, eyes="narrow", face_extra=face_moustache, mouth="flat", mouth_y=46,
            brow_tilt=-4, blush_alpha=0.2, theme=rgb("EF9A9A")),
    10: dict(skin=rgb("ECEFF1"), R=80, jaw=(1.0, 1.0, 0.55), hair=PAPER, head=head_robot, outfit=outfit_robot,
             coat=rgb("ECEFF1"), sw=104, eyes="pixel", mouth="pixel", pixel=rgb("4DD0E1"), visor=rgb("0D47A1"),
             face_extra=face_visor, ears="bolt", nose="none", blush=False, brows="none", mouth_y=40, theme=rgb("81D4FA")),
    11: dict(skin=rgb("E57373"), R=76, jaw=(0.98, 1.1, 0.3), hair=rgb("1A1A1A"), head=head_demon, outfit=outfit_demon,
             coat=rgb("37373F"), sw=110, ears="pointy", mouth="fang", eyes="dot", brow_tilt=-5, blush_alpha=0.5,
             theme=rgb("9575CD")),
    12: dict(skin=rgb("FFE0C8"), R=82, jaw=(1.06, 0.96, 0.6), hair=rgb("212121"), head=head_child, outfit=outfit_child,
             coat=rgb("FFD54F"), sw=80, eyes="teary", iris=rgb("5D4037"), eye_dx=30, eye_y=8, mouth="wobble",
             mouth_y=42, brow_w=4, blush_alpha=0.7, theme=rgb("FFE082")),
    13: dict(skin=rgb("F7D2B2"), R=74, jaw=(0.98, 1.1, 0.5), hair=rgb("4E342E"), head=head_weather, outfit=outfit_weather,
             coat=rgb("81D4FA"), sw=96, mouth="grin", mouth_w=16, theme=rgb("FFF59D")),
    14: dict(skin=rgb("F8D9BE"), R=76, jaw=(1.0, 1.05, 0.55), hair=rgb("F5F5F5"), head=head_deity, outfit=outfit_deity,
             coat=PAPER, sw=112, eyes="narrow", brows="long", brow_colour=rgb("F5F5F5"), face_extra=face_long_beard,
             nose="big", mouth="smile", theme=rgb("FFE57F")),
    15: dict(skin=SKIN, R=72, jaw=(0.96, 1.1, 0.5), hair=rgb("3E2723"), head=head_groom, outfit=outfit_groom,
             coat=rgb("212121"), sw=94, mouth="nervous", theme=rgb("F48FB1")),
    16: dict(skin=rgb("F6D0AE"), R=76, jaw=(1.0, 1.04, 0.55), hair=rgb("1A1A1A"), head=head_newbie, outfit=outfit_newbie,
             coat=rgb("9E9E9E"), sw=116, eyes="hopeful", iris=rgb("3E2723"), mouth="smile", brow_tilt=4,
             theme=rgb("B0BEC5")),
    17: dict(skin=rgb("E9B98F"), R=80, jaw=(1.12, 1.08, 1.0), hair=rgb("9E9E9E"), head=head_coach, outfit=outfit_coach,
             coat=rgb("E53935"), sw=132, neck_w=30, mouth="grin", mouth_w=22, brows="bushy", brow_colour=rgb("616161"),
             brow_tilt=-5, theme=rgb("FFAB91")),
    18: dict(skin=rgb("FBEBDD"), R=72, jaw=(0.94, 1.12, 0.4), hair=rgb("1E1E2A"), back=back_long_black, head=head_novelist,
             outfit=outfit_novelist, coat=rgb("D7C4A3"), sw=90, eyewear=glasses_round, eyes="dot", mouth="smile",
             brow_w=4, blush_alpha=0.3, theme=rgb("BCAAA4")),
    19: dict(skin=rgb("F5D3B3"), R=72, jaw=(0.95, 1.12, 0.45), hair=rgb("EEEEEE"), head=head_scientist,
             outfit=outfit_scientist, coat=PAPER, sw=94, eyes="big", iris=rgb("43A047"), mouth="grin", mouth_w=15,
             brow_colour=rgb("9E9E9E"), theme=rgb("CE93D8")),
    20: dict(skin=rgb("FADCC3"), R=74, jaw=(1.02, 1.0, 0.5), hair=rgb("6D4C41"), head=head_catcafe, outfit=outfit_catcafe,
             coat=rgb("5C6BC0"), sw=98, eyes="dot", mouth="smile", brow_tilt=4, brow_colour=rgb("5D4037"),
             theme=rgb("FFCC80")),
}


# ---------------------------------------------------------------- layers

def draw_body(ctx, c):
    if "back" in c:
        c["back"](ctx, c)
    neck(ctx, c)
    torso(ctx, c)
    c["outfit"](ctx, c)
    draw_face(ctx, c)


def draw_figure(ctx, c, expression):
    eyes, mouth, brow, pose, sweat = EXPRESSIONS[expression]
    draw_body(ctx, c)
    draw_eyes(ctx, c, eyes)
    draw_mouth(ctx, c, mouth)
    c["head"](ctx, c, brow)
    arms(ctx, c, pose, over=True)
    if sweat:
        sweat_drops(ctx, c["R"])


def sweat_drops(ctx, r):
    for (x, y, s) in ((r + 20, -r * 0.42, 13), (r + 4, r * 0.05, 9), (-r - 16, -r * 0.28, 11)):
        drop(ctx, x, y, s)
        paint(ctx, (0.62, 0.87, 1.0), 3.5)
        gloss(ctx, x - s * 0.35, y - s * 0.2, s * 0.25, s * 0.35, 0.9)


def layer(draw, width=PLAY_W, height=PLAY_H):
    surface, ctx = canvas(width, height)
    ctx.translate(width / 2, height / 2)
    draw(ctx)
    return surface


def figure_top(c, expression):
    """How far the figure (hat, antennae, raised hands) reaches above the face centre, in figure units."""
    surface = layer(lambda ctx: draw_figure(ctx, c, expression), 800, 800)
    return 400 - alpha_bounds(surface)[1]


def build_play(cid, c, folder):
    name = "chara_%d_play_" % cid
    pieces = {
        "body": lambda ctx: draw_body(ctx, c),
        "eye_0": lambda ctx: draw_eyes(ctx, c, "open"),
        "eye_1": lambda ctx: draw_eyes(ctx, c, "closed"),
        "mouth_0": lambda ctx: draw_mouth(ctx, c, "rest"),
        "mouth_1": lambda ctx: draw_mouth(ctx, c, "open"),
        "head": lambda ctx: c["head"](ctx, c, "normal"),
    }
    for key, draw in pieces.items():
        save(layer(draw), os.path.join(folder, name + key + ".png"))


def build_bust(cid, c, folder):
    top = figure_top(c, "bust")
    scale = min(1.6, 370.0 / (top + 118))
    surface, ctx = canvas(BUST_W, BUST_H)
    ctx.translate(BUST_W / 2, top * scale + 14)
    ctx.scale(scale, scale)
    draw_figure(ctx, c, "bust")
    save(surface, os.path.join(folder, "chara_%d.png" % cid))


def face_crop(ctx, c, expression, size, scale, fx=0.5, fy=0.56):
    """Draws the figure with its face centre at (fx, fy) of a size x size tile."""
    ctx.save()
    ctx.translate(size * fx, size * fy)
    ctx.scale(scale, scale)
    draw_figure(ctx, c, expression)
    ctx.restore()


def build_icon(cid, c, folder):
    surface, ctx = canvas(ICON, ICON)
    r = ICON / 2 - 4
    circle(ctx, ICON / 2, ICON / 2, r)
    paint(ctx, c["theme"], 0)
    ctx.save()
    circle(ctx, ICON / 2, ICON / 2, r)
    ctx.clip()
    face_crop(ctx, c, "rest", ICON, 0.56, fy=0.55)
    ctx.restore()
    circle(ctx, ICON / 2, ICON / 2, r)
    paint(ctx, None, 5)
    save(surface, os.path.join(folder, "chara_%d_icon.png" % cid))


def mood_backdrop(ctx, grade, w, h, radius):
    bg, accent = MOOD[grade]
    rrect(ctx, 3, 3, w - 6, h - 6, radius)
    paint(ctx, bg, 0)
    ctx.save()
    rrect(ctx, 3, 3, w - 6, h - 6, radius)
    ctx.clip()
    if grade == "s":
        rays(ctx, w / 2, h * 0.45, max(w, h), 16, accent, 0.9)
    elif grade == "a":
        for i, (x, y, r) in enumerate(((0.15, 0.25, 0.18), (0.85, 0.3, 0.14), (0.75, 0.85, 0.2), (0.2, 0.8, 0.12))):
            circle(ctx, x * w, y * h, r * w)
            paint(ctx, accent, 0, alpha=0.8)
    else:
        for i in range(9):
            x = w * (0.06 + i * 0.11)
            line(ctx, [(x, 0), (x, h * 0.55)], w * 0.012, accent)
    ctx.restore()


def mood_extras(ctx, grade, w, h):
    if grade == "s":
        for (x, y, r) in ((0.12, 0.2, 0.05), (0.88, 0.16, 0.06), (0.84, 0.62, 0.04), (0.16, 0.66, 0.04)):
            sparkle(ctx, x * w, y * h, r * w, PAPER, 3)
        for i, (x, y) in enumerate(((0.3, 0.1), (0.7, 0.08), (0.06, 0.45), (0.94, 0.4))):
            ctx.save()
            ctx.translate(x * w, y * h)
            ctx.rotate(i * 0.7)
            ctx.rectangle(-6, -3, 12, 6)
            paint(ctx, (APOLOGY_RED, SKY, LEAF, PAPER)[i], 2)
            ctx.restore()
    elif grade == "a":
        for (x, y) in ((0.14, 0.5), (0.86, 0.55)):
            for i in range(5):
                a = i * TAU / 5
                circle(ctx, x * w + 8 * math.cos(a), y * h + 8 * math.sin(a), 7)
                paint(ctx, PAPER, 2.5)
            circle(ctx, x * w, y * h, 5)
            paint(ctx, GOLD, 0)
    else:
        cx, cy = w * 0.82, h * 0.16
        for (dx, dy, r) in ((-20, 4, 16), (0, -6, 20), (22, 4, 15)):
            circle(ctx, cx + dx, cy + dy, r)
            paint(ctx, (0.35, 0.38, 0.48), 0)
        ctx.rectangle(cx - 36, cy + 4, 72, 15)
        paint(ctx, (0.35, 0.38, 0.48), 0)


def relief_puff(ctx, c):
    y = mouth_y(c) + 4
    for (x, yy, r) in ((34, y, 9), (50, y - 6, 11), (68, y - 2, 8)):
        circle(ctx, x, yy, r)
        paint(ctx, PAPER, 3)


def build_endings(cid, c, folder):
    for grade in ("s", "a", "b"):
        top = figure_top(c, grade)
        scale = min(1.05, (ENDING_H - 40) / (top + 190.0))
        surface, ctx = canvas(ENDING_W, ENDING_H)
        mood_backdrop(ctx, grade, ENDING_W, ENDING_H, 22)
        mood_extras(ctx, grade, ENDING_W, ENDING_H)
        ctx.save()
        rrect(ctx, 3, 3, ENDING_W - 6, ENDING_H - 6, 22)
        ctx.clip()
        ctx.translate(ENDING_W / 2, top * scale + 22)
        ctx.scale(scale, scale)
        draw_figure(ctx, c, grade)
        if grade == "a":
            relief_puff(ctx, c)
        ctx.restore()
        rrect(ctx, 3, 3, ENDING_W - 6, ENDING_H - 6, 22)
        paint(ctx, None, 6)
        save(surface, os.path.join(folder, "chara_%d_ending_%s.png" % (cid, grade)))

        save(ending_icon(c, grade), os.path.join(folder, "chara_%d_ei_%s.png" % (cid, grade)))


def ending_icon(c, grade):
    """Same tile, shadow and grade badge as the locked "icon_ending_%s", with the ending's face."""
    surface, ctx = canvas(EI, EI)
    m = LW / 2 + 1
    tile = (m, m, EI - 2 * m, EI - 2 * m - 3)
    kit.shape(ctx, lambda k: rrect(k, *tile, 16), MOOD[grade][0], shadow=True, shadow_offset=3)
    ctx.save()
    rrect(ctx, *tile, 16)
    ctx.clip()
    mood_backdrop(ctx, grade, EI, EI, 0)
    face_crop(ctx, c, grade, EI, 0.31, fx=0.44, fy=0.53)
    ctx.restore()
    rrect(ctx, *tile, 16)
    paint(ctx, None, LW)
    kit.shape(ctx, lambda k: circle(k, EI - 20, EI - 22, 15), GRADE_COLOURS[grade], 3)
    kit.text(ctx, grade.upper(), 20, EI - 20, EI - 22, PAPER, INK, 3)
    return surface


def build_ase():
    surface, ctx = canvas(300, 300)
    ctx.translate(150, 150)
    sweat_drops(ctx, 78)
    save(surface, os.path.join(OUT, "chara_ase.png"))


def main():
    with open("tools/cast.json", encoding="utf-8") as f:
        sheet = json.load(f)
    for stage in sheet["stages"]:
        cid = stage["chara_id"]
        if cid not in CAST:
            sys.exit("cast.py: no design for chara_id %d (stage %d)" % (cid, stage["stage_id"]))
        c = dict(CAST[cid], id=cid)
        folder = os.path.join(OUT, "chara_%d" % cid)
        build_play(cid, c, folder)
        build_bust(cid, c, folder)
        build_icon(cid, c, folder)
        build_endings(cid, c, folder)
    build_ase()


if __name__ == "__main__":
    main()
