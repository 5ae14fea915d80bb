"""The game's own generic mascots (not the cast): the apologiser in a suit
who cheers on a clear and slumps on a game over, the reporter with the
microphone and the evaluator with the placard of the result screen.

Each figure is drawn about a centre point and a scale s (1 = about 100 px
from the top of the head to the feet's line of a standing figure).
"""

import math

import kit
import style
from style import INK, PAPER, SKIN, NAVY, APOLOGY_RED, GOLD, OUTLINE

HAIR = (0x3A / 255, 0x2A / 255, 0x22 / 255)
BLUSH = (0xF4 / 255, 0x9A / 255, 0x8C / 255)


def _limb(ctx, points, colour, width):
    kit.line(ctx, points, INK, width + OUTLINE * 2)
    kit.line(ctx, points, colour, width)


def _hand(ctx, x, y, s):
    kit.shape(ctx, lambda k: kit.circle(k, x, y, 9 * s), SKIN, OUTLINE * 0.8)


def head(ctx, cx, cy, s, mood="smile", tilt=0.0, hair=HAIR):
    """A round head of radius 34 s; mood: smile, cheer, worried, dizzy, sorry."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(tilt)
    r = 34 * s
    kit.shape(ctx, lambda k: kit.circle(k, 0, 0, r), SKIN)

    def hair_path(k):
        k.move_to(-r * 0.98, -r * 0.05)
        k.curve_to(-r * 1.05, -r * 1.1, r * 1.05, -r * 1.2, r * 0.98, -r * 0.1)
        k.curve_to(r * 0.6, -r * 0.55, r * 0.1, -r * 0.5, -r * 0.15, -r * 0.72)
        k.curve_to(-r * 0.3, -r * 0.4, -r * 0.7, -r * 0.4, -r * 0.98, -r * 0.05)
        k.close_path()
    kit.shape(ctx, hair_path, hair)
    for d in (-1, 1):
        kit.ellipse(ctx, d * r * 0.55, r * 0.32, r * 0.16, r * 0.1)
        kit.fill(ctx, BLUSH, 0.9)
    ex, ey = r * 0.34, r * 0.05
    if mood == "dizzy":
        for d in (-1, 1):
            for a in (1, -1):
                kit.line(ctx, [(d * ex - 6 * s, ey - 6 * s * a), (d * ex + 6 * s, ey + 6 * s * a)], INK, 3.5 * s)
    elif mood == "cheer":
        for d in (-1, 1):
            ctx.new_sub_path()
            ctx.arc(d * ex, ey + 3 * s, 7 * s, math.pi * 1.1, math.pi * 1.9)
            kit.stroke(ctx, INK, 3.5 * s)
    elif mood == "sorry":
        for d in (-1, 1):
            kit.line(ctx, [(d * ex - 7 * s, ey), (d * ex + 7 * s, ey)], INK, 3.5 * s)
    else:
        for d in (-1, 1):
            kit.ellipse(ctx, d * ex, ey, 4.2 * s, 5.5 * s)
            kit.fill(ctx, INK)
            kit.circle(ctx, d * ex + 1.4 * s, ey - 2 * s, 1.5 * s)
            kit.fill(ctx, PAPER)
    if mood in ("worried", "sorry", "dizzy"):
        for d in (-1, 1):
            kit.line(ctx, [(d * ex - 8 * s * d, ey - 13 * s), (d * ex + 7 * s * d, ey - 9 * s)], INK, 3 * s)
    my = r * 0.45
    if mood == "cheer":
        def mouth(k):
            k.move_to(-11 * s, my - 4 * s)
            k.curve_to(-10 * s, my + 12 * s, 10 * s, my + 12 * s, 11 * s, my - 4 * s)
            k.close_path()
        kit.shape(ctx, mouth, APOLOGY_RED, OUTLINE * 0.7)
    elif mood == "smile":
        ctx.new_sub_path()
        ctx.arc(0, my - 6 * s, 9 * s, 0.3, math.pi - 0.3)
        kit.stroke(ctx, INK, 3.5 * s)
    elif mood == "dizzy":
        kit.shape(ctx, lambda k: kit.ellipse(k, 0, my, 7 * s, 5 * s), APOLOGY_RED, OUTLINE * 0.7)
    else:
        ctx.move_to(-9 * s, my + 2 * s)
        ctx.curve_to(-4 * s, my - 5 * s, 4 * s, my - 5 * s, 9 * s, my + 2 * s)
        kit.stroke(ctx, INK, 3.5 * s)
    ctx.restore()


def bowed_head(ctx, cx, cy, s, hair=HAIR):
    """A head bowed towards the viewer: mostly hair, a strip of forehead."""
    r = 34 * s
    for d in (-1, 1):
        kit.shape(ctx, lambda k, d=d: kit.ellipse(k, cx + d * r * 0.95, cy + r * 0.35, r * 0.2, r * 0.26), SKIN, OUTLINE * 0.8)
    kit.circle(ctx, cx, cy, r)
    kit.fill(ctx, SKIN)
    ctx.save()
    kit.circle(ctx, cx, cy, r)
    ctx.clip()
    ctx.move_to(cx - r, cy + r * 0.42)
    ctx.curve_to(cx - r * 0.4, cy + r * 0.3, cx + r * 0.4, cy + r * 0.3, cx + r, cy + r * 0.42)
    ctx.line_to(cx + r, cy - r)
    ctx.line_to(cx - r, cy - r)
    ctx.close_path()
    kit.fill(ctx, hair)
    ctx.new_sub_path()
    ctx.arc(cx + r * 0.12, cy - r * 0.25, r * 0.22, 0.5, 5.2)
    kit.stroke(ctx, kit.lighter(hair, 0.3), 3 * s)
    ctx.restore()
    ctx.move_to(cx - r, cy + r * 0.42)
    ctx.curve_to(cx - r * 0.4, cy + r * 0.3, cx + r * 0.4, cy + r * 0.3, cx + r, cy + r * 0.42)
    kit.stroke(ctx, INK, OUTLINE * 0.8)
    kit.circle(ctx, cx, cy, r)
    kit.stroke(ctx, INK, OUTLINE)
    for d in (-1, 1):
        kit.line(ctx, [(cx + d * r * 0.5, cy + r * 0.62), (cx + d * r * 0.22, cy + r * 0.58)], INK, 3 * s)


def suit_body(ctx, cx, top, s, colour=NAVY, tie=APOLOGY_RED, width=58, height=70):
    """Torso of a suit from its collar line at top, width and height in s units."""
    w, h = width * s, height * s

    def torso(k):
        k.move_to(cx - w * 0.42, top)
        k.line_to(cx + w * 0.42, top)
        k.curve_to(cx + w * 0.55, top + h * 0.2, cx + w * 0.55, top + h * 0.8, cx + w * 0.5, top + h)
        k.line_to(cx - w * 0.5, top + h)
        k.curve_to(cx - w * 0.55, top + h * 0.8, cx - w * 0.55, top + h * 0.2, cx - w * 0.42, top)
        k.close_path()
    kit.shape(ctx, torso, colour)
    shirt = [(cx - w * 0.2, top), (cx + w * 0.2, top), (cx, top + h * 0.45)]
    kit.shape(ctx, lambda k: kit.polygon(k, shirt), PAPER, OUTLINE * 0.8)
    tie_pts = [(cx - 5 * s, top + 2 * s), (cx + 5 * s, top + 2 * s), (cx + 6 * s, top + h * 0.34),
               (cx, top + h * 0.44), (cx - 6 * s, top + h * 0.34)]
    kit.shape(ctx, lambda k: kit.polygon(k, tie_pts), tie, OUTLINE * 0.7)


def legs(ctx, cx, top, s, colour=NAVY, spread=14, length=34):
    for d in (-1, 1):
        x = cx + d * spread * s
        _limb(ctx, [(x, top), (x + d * 2 * s, top + length * s)], darker(colour), 15 * s)
        kit.shape(ctx, lambda k, x=x, d=d: kit.ellipse(k, x + d * 5 * s, top + length * s + 4 * s, 12 * s, 6 * s),
                  INK, 0)


def darker(c, t=0.25):
    return kit.darker(c, t)


def apologiser(ctx, cx, cy, s, pose):
    """The game's mascot in a suit. pose: cheer, down, bow, stand.
    (cx, cy) is the middle of the torso."""
    top = cy - 34 * s
    if pose == "bow":
        # Bowed deep over a table: the crown of the head towards the viewer,
        # hands flat on the table's edge.
        suit_body(ctx, cx, top + 8 * s, s, height=58)
        for d in (-1, 1):
            _limb(ctx, [(cx + d * 26 * s, top + 16 * s), (cx + d * 36 * s, top + 40 * s), (cx + d * 34 * s, top + 60 * s)],
                  NAVY, 14 * s)
            _hand(ctx, cx + d * 34 * s, top + 62 * s, s)
        bowed_head(ctx, cx, top + 14 * s, s)
        return
    legs(ctx, cx, cy + 30 * s, s)
    if pose == "cheer":
        for d in (-1, 1):
            pts = [(cx + d * 24 * s, top + 14 * s), (cx + d * 44 * s, top - 8 * s), (cx + d * 52 * s, top - 40 * s)]
            _limb(ctx, pts, NAVY, 14 * s)
        suit_body(ctx, cx, top, s)
        for d in (-1, 1):
            _hand(ctx, cx + d * 53 * s, top - 44 * s, s)
        head(ctx, cx, top - 30 * s, s, "cheer", 0.08)
    elif pose == "down":
        for d in (-1, 1):
            pts = [(cx + d * 24 * s, top + 14 * s), (cx + d * 34 * s, top + 44 * s), (cx + d * 36 * s, top + 66 * s)]
            _limb(ctx, pts, NAVY, 14 * s)
        suit_body(ctx, cx, top, s, tie=style.ASH)
        for d in (-1, 1):
            _hand(ctx, cx + d * 36 * s, top + 70 * s, s)
        head(ctx, cx, top - 26 * s, s, "dizzy", -0.25)
    else:
        for d in (-1, 1):
            pts = [(cx + d * 24 * s, top + 14 * s), (cx + d * 32 * s, top + 44 * s), (cx + d * 30 * s, top + 62 * s)]
            _limb(ctx, pts, NAVY, 14 * s)
        suit_body(ctx, cx, top, s)
        for d in (-1, 1):
            _hand(ctx, cx + d * 30 * s, top + 66 * s, s)
        head(ctx, cx, top - 28 * s, s, "smile")


def cap(ctx, cx, cy, s, colour=APOLOGY_RED, label="PRESS"):
    """A reporter's cap sitting on a head centred at (cx, cy)."""
    r = 34 * s

    def crown(k):
        k.move_to(cx - r * 0.98, cy - r * 0.3)
        k.curve_to(cx - r * 0.95, cy - r * 1.25, cx + r * 0.95, cy - r * 1.25, cx + r * 0.98, cy - r * 0.3)
        k.close_path()
    kit.shape(ctx, crown, colour)
    kit.shape(ctx, lambda k: kit.ellipse(k, cx + r * 0.55, cy - r * 0.3, r * 0.75, r * 0.16), darker(colour), OUTLINE * 0.8)
    kit.text(ctx, label, 11 * s, cx, cy - r * 0.72, PAPER, INK, 1.6 * s)


def microphone(ctx, x, y, s, angle=0.0, colour=style.ASH):
    """A hand microphone whose grille is at (x, y), handle pointing down-back."""
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    kit.shape(ctx, lambda k: kit.rrect(k, -5 * s, 8 * s, 10 * s, 38 * s, 4 * s), INK, OUTLINE * 0.6)
    kit.shape(ctx, lambda k: kit.rrect(k, -8 * s, 6 * s, 16 * s, 14 * s, 3 * s), APOLOGY_RED, OUTLINE * 0.6)
    kit.shape(ctx, lambda k: kit.circle(k, 0, 0, 12 * s), colour, OUTLINE * 0.8)
    for i in (-1, 0, 1):
        kit.line(ctx, [(-8 * s, i * 5 * s), (8 * s, i * 5 * s)], darker(colour, 0.4), 1.6 * s)
    ctx.restore()


def reporter_body(ctx, cx, cy, s):
    """The reporter's body with the microphone held out, head drawn apart."""
    top = cy - 30 * s
    legs(ctx, cx, cy + 34 * s, s, (0x5D / 255, 0x4A / 255, 0x3A / 255))
    _limb(ctx, [(cx - 24 * s, top + 14 * s), (cx - 30 * s, top + 46 * s), (cx - 26 * s, top + 66 * s)], style.LEAF, 14 * s)
    suit_body(ctx, cx, top, s, colour=style.LEAF, tie=GOLD, height=74)
    # Press pass on a lanyard.
    kit.line(ctx, [(cx - 12 * s, top + 2 * s), (cx + 8 * s, top + 34 * s), (cx + 18 * s, top + 2 * s)], INK, 2.5 * s)
    kit.shape(ctx, lambda k: kit.rrect(k, cx + 1 * s, top + 32 * s, 16 * s, 20 * s, 3 * s), PAPER, OUTLINE * 0.6)
    kit.line(ctx, [(cx + 4 * s, top + 40 * s), (cx + 14 * s, top + 40 * s)], APOLOGY_RED, 2.5 * s)
    _hand(ctx, cx - 26 * s, top + 70 * s, s)
    _limb(ctx, [(cx + 24 * s, top + 14 * s), (cx + 46 * s, top + 26 * s), (cx + 60 * s, top + 12 * s)], style.LEAF, 14 * s)
    microphone(ctx, cx + 66 * s, top - 6 * s, s, 0.5)
    _hand(ctx, cx + 62 * s, top + 12 * s, s)


def reporter_head(ctx, cx, cy, s):
    head(ctx, cx, cy, s, "smile", 0.05, hair=(0x8A / 255, 0x4B / 255, 0x2A / 255))
    cap(ctx, cx + 1 * s, cy - 2 * s, s)


def glasses(ctx, cx, cy, s):
    for d in (-1, 1):
        kit.circle(ctx, cx + d * 12 * s, cy, 9 * s)
        kit.stroke(ctx, INK, 3 * s)
    kit.line(ctx, [(cx - 3 * s, cy), (cx + 3 * s, cy)], INK, 3 * s)


def evaluator(ctx, cx, cy, s, board_centre, board_size):
    """The evaluator: bow tie, glasses and a placard held in front at
    board_centre (x, y) of board_size (w, h); the placard face is left
    plain for the counter drawn over it."""
    bx, by = board_centre
    bw, bh = board_size
    legs(ctx, cx, by + bh / 2 - 4 * s, s, darker(style.ASH, 0.5), spread=16, length=30)
    top = by - bh / 2 + 6 * s
    suit_body(ctx, cx, top, s, colour=(0x6B / 255, 0x4C / 255, 0x9A / 255), tie=GOLD, width=70, height=bh * 0.8 / s)
    hy = top - 30 * s
    head(ctx, cx, hy, s, "smile", 0.0, hair=(0xCF / 255, 0xCF / 255, 0xCF / 255))
    glasses(ctx, cx, hy + 2 * s, s)
    # Placard on a stick.
    kit.shape(ctx, lambda k: kit.rrect(k, bx - bw / 2, by - bh / 2, bw, bh, 14 * s), PAPER, shadow=True, shadow_offset=4 * s)
    kit.rrect(ctx, bx - bw / 2 + 8 * s, by - bh / 2 + 8 * s, bw - 16 * s, bh - 16 * s, 9 * s)
    kit.stroke(ctx, GOLD, 3 * s)
    for d in (-1, 1):
        _hand(ctx, bx + d * (bw / 2 + 2 * s), by + 6 * s, s)
