#!/usr/bin/python3
"""Builds the stage sets: back walls "stage_bg_%d.png" and tables "stage_table_%d.png".

Usage (from the repo root): tools/assets/sets.py

Reads the bg_id and table_id values of tools/cast.json and writes one picture
per id used into Resources/images/stage_bg/ and Resources/images/stage_table/.

The back wall is the whole 640 x 1136 screen (the set is centred on it); the
floor line sits behind the table, so only floor shows below it. The wall is
kept quiet around the counterpart's head and where the high wall prop hangs.

The table is 640 x 260, centred 10 below the screen centre: props on it stand
120 below its top edge, so the top surface runs from 100 to 140 below the top
edge and the upper band stays clear apart from the table's own small objects.
Its front is opaque over the whole width, down to the floor, because the
counterpart behind it is drawn only down to its waist.
"""

import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ink import (TAU, blob, canvas, circle, curve, ellipse, gloss, line, mix, paint, poly,  # noqa: E402
                 rays, rrect, save, shade, sparkle, through, tint)
from style import APOLOGY_RED, ASH, GOLD, INK, LEAF, NAVY, PAPER, SKY  # noqa: E402

W, H = 640, 1136
TABLE_W, TABLE_H = 640, 260
FLOOR = 560          # floor line in picture rows, hidden behind the table
SURFACE_BACK, SURFACE_FRONT = 100, 140   # table top surface, rows from the table's top edge
LW = 4.0


def rgb(hexstr):
    v = int(hexstr, 16)
    return ((v >> 16) / 255, ((v >> 8) & 255) / 255, (v & 255) / 255)


def fill_rect(ctx, x, y, w, h, colour, outline=0):
    ctx.rectangle(x, y, w, h)
    paint(ctx, colour, outline)


def wall_and_floor(ctx, wall, floor, base=None):
    fill_rect(ctx, 0, 0, W, FLOOR, wall)
    fill_rect(ctx, 0, FLOOR, W, H - FLOOR, floor)
    if base:
        fill_rect(ctx, -4, FLOOR - 24, W + 8, 26, base, LW)
    line(ctx, [(0, FLOOR), (W, FLOOR)], LW)


def floor_boards(ctx, colour, step=46):
    for y in range(FLOOR + step, H, step):
        line(ctx, [(0, y), (W, y)], 3, shade(colour, 0.18))
    for i, y in enumerate(range(FLOOR, H, step)):
        for x in range((i % 2) * 80, W, 160):
            line(ctx, [(x, y), (x, y + step)], 3, shade(colour, 0.18))


def frame(ctx, x, y, w, h, border, inside, bw=14):
    rrect(ctx, x, y, w, h, 6)
    paint(ctx, border, LW)
    ctx.rectangle(x + bw, y + bw, w - 2 * bw, h - 2 * bw)
    paint(ctx, inside, LW)


def flag_stand(ctx, x, colour, emblem):
    line(ctx, [(x, FLOOR + 10), (x, 250)], 10)
    line(ctx, [(x, FLOOR + 10), (x, 250)], 5, GOLD)
    circle(ctx, x, 244, 9)
    paint(ctx, GOLD, LW)
    ctx.move_to(x, 262)
    through(ctx, [(x + 40 * (1 if x < W / 2 else -1), 270), (x + 86 * (1 if x < W / 2 else -1), 262),
                  (x + 88 * (1 if x < W / 2 else -1), 380), (x + 44 * (1 if x < W / 2 else -1), 392), (x, 386)])
    ctx.close_path()
    paint(ctx, colour, LW)
    d = 1 if x < W / 2 else -1
    logo_mark(ctx, x + 44 * d, 326, 22, emblem)
    ellipse(ctx, x, FLOOR + 14, 36, 10)
    paint(ctx, shade(GOLD, 0.2), LW)


def logo_mark(ctx, x, y, s, colour):
    circle(ctx, x, y, s)
    paint(ctx, None, 3, ink=colour)
    poly(ctx, [(x - s * 0.5, y + s * 0.1), (x - s * 0.1, y + s * 0.45), (x + s * 0.55, y - s * 0.4)], closed=False)
    paint(ctx, None, 3, ink=colour)


# ---------------------------------------------------------------- back walls

def bg_press_hall(ctx):
    wall = NAVY
    wall_and_floor(ctx, wall, rgb("6D4C41"), base=shade(NAVY, 0.3))
    pale = tint(NAVY, 0.25)
    for row, y in enumerate(range(40, FLOOR - 40, 92)):
        for x in range(-40 + (row % 2) * 60, W + 60, 120):
            logo_mark(ctx, x, y, 20, pale)
    floor_boards(ctx, rgb("6D4C41"))
    flag_stand(ctx, 70, SKY, PAPER)
    flag_stand(ctx, W - 70, PAPER, NAVY)


def bg_gym(ctx):
    wall_and_floor(ctx, rgb("E8D9B5"), rgb("D9A45B"), base=rgb("8D6E63"))
    for x in range(0, W, 64):
        line(ctx, [(x, 0), (x, FLOOR - 24)], 3, shade(rgb("E8D9B5"), 0.08))
    # stage curtain with a banner over it
    fill_rect(ctx, 40, 60, W - 80, 380, rgb("B71C1C"), LW)
    for x in range(60, W - 40, 36):
        line(ctx, [(x, 64), (x, 436)], 4, shade(rgb("B71C1C"), 0.25))
    ctx.rectangle(40, 60, W - 80, 40)
    paint(ctx, rgb("8E1010"), LW)
    rrect(ctx, 120, 110, W - 240, 64, 8)
    paint(ctx, PAPER, LW)
    for i, x in enumerate(range(150, W - 150, 44)):
        circle(ctx, x + 14, 142, 11)
        paint(ctx, (APOLOGY_RED, NAVY, LEAF, GOLD)[i % 4], 0)
    floor_boards(ctx, rgb("D9A45B"), 40)
    ellipse(ctx, W / 2, 860, 200, 70)
    paint(ctx, None, 5, ink=PAPER)
    # basketball hoop on the side wall
    rrect(ctx, W - 140, 210, 120, 86, 6)
    paint(ctx, PAPER, LW)
    rrect(ctx, W - 110, 244, 60, 40, 3)
    paint(ctx, None, 3, ink=APOLOGY_RED)
    ellipse(ctx, W - 80, 300, 34, 8)
    paint(ctx, None, 6, ink=rgb("FF6F00"))
    for k in range(5):
        line(ctx, [(W - 112 + k * 16, 302), (W - 104 + k * 12, 350)], 2, PAPER)


def bg_studio(ctx):
    wall_and_floor(ctx, rgb("2A2340"), rgb("3A3152"))
    # LED strips
    for i, (y, col) in enumerate(((70, rgb("FF4FA3")), (90, rgb("4FC3F7")), (110, rgb("B388FF")))):
        line(ctx, [(0, y), (W, y)], 8, col)
    # shelves of plush toys on both sides
    rnd = random.Random(2)
    for side in (0, 1):
        x0 = 20 if side == 0 else W - 190
        for y in (260, 400):
            fill_rect(ctx, x0, y, 170, 14, rgb("8D6E63"), LW)
            for k in range(3):
                px = x0 + 30 + k * 55
                col = (rgb("F8BBD0"), rgb("FFE082"), rgb("B2EBF2"), rgb("C5E1A5"))[rnd.randrange(4)]
                circle(ctx, px, y - 26, 24)
                paint(ctx, col, LW)
                for s in (-1, 1):
                    circle(ctx, px + s * 16, y - 46, 8)
                    paint(ctx, col, LW)
                for s in (-1, 1):
                    circle(ctx, px + s * 8, y - 28, 3)
                    paint(ctx, INK, 0)
    # ring light behind the counterpart
    circle(ctx, W / 2, 380, 170)
    paint(ctx, None, 24, ink=INK)
    circle(ctx, W / 2, 380, 170)
    paint(ctx, None, 16, ink=rgb("FFF8E1"))
    line(ctx, [(W / 2, 550), (W / 2, FLOOR)], 8)
    for x in range(0, W, 80):
        line(ctx, [(x, FLOOR), (x - 60, H)], 3, tint(rgb("3A3152"), 0.1))


def bg_temple(ctx):
    fill_rect(ctx, 0, 0, W, FLOOR, rgb("BFE3F2"))
    circle(ctx, 520, 120, 50)
    paint(ctx, rgb("FFF3C4"), 0)
    # roof eave and wall
    fill_rect(ctx, 0, 250, W, FLOOR - 250, rgb("F2E4C9"))
    poly(ctx, [(-20, 250), (W + 20, 250), (W + 20, 190), (W / 2, 150), (-20, 190)])
    paint(ctx, rgb("5D4037"), LW)
    for x in range(0, W, 30):
        line(ctx, [(x, 200), (x, 248)], 3, shade(rgb("5D4037"), 0.3))
    for x in (60, W - 60):
        fill_rect(ctx, x - 22, 250, 44, FLOOR - 250, rgb("C62828"), LW)
    # hanging bell under the eave
    bx = W / 2 - 170
    line(ctx, [(bx, 250), (bx, 280)], 6)
    ctx.move_to(bx - 40, 372)
    ctx.curve_to(bx - 38, 280, bx + 38, 280, bx + 40, 372)
    ctx.close_path()
    paint(ctx, rgb("C9A227"), LW)
    for y in (312, 340):
        line(ctx, [(bx - 34, y), (bx + 34, y)], 3, shade(rgb("C9A227"), 0.35))
    ellipse(ctx, bx, 372, 42, 8)
    paint(ctx, shade(rgb("C9A227"), 0.2), LW)
    line(ctx, [(bx, 378), (bx, 420)], 5, APOLOGY_RED)
    # rope with fortune slips
    ctx.move_to(90, 300)
    ctx.curve_to(250, 350, 390, 350, W - 90, 300)
    paint(ctx, None, 5, ink=rgb("8D6E63"))
    for i in range(9):
        t = (i + 1) / 10
        x = 90 + (W - 180) * t
        y = 300 + 52 * math.sin(math.pi * t) * 0.95
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate((i % 3 - 1) * 0.15)
        rrect(ctx, -8, 0, 16, 40, 2)
        paint(ctx, PAPER, 3)
        ctx.restore()
    fill_rect(ctx, 0, FLOOR, W, H - FLOOR, rgb("BDB7A8"))
    line(ctx, [(0, FLOOR), (W, FLOOR)], LW)
    for y in range(FLOOR + 40, H, 56):
        for x in range(((y // 56) % 2) * 50, W, 100):
            rrect(ctx, x + 4, y, 92, 50, 6)
            paint(ctx, tint(rgb("BDB7A8"), 0.12), 3)
    # incense burner on the right
    x = W - 150
    poly(ctx, [(x - 60, 500), (x + 60, 500), (x + 44, 560), (x - 44, 560)])
    paint(ctx, rgb("6D4C41"), LW)
    rrect(ctx, x - 70, 486, 140, 18, 6)
    paint(ctx, shade(rgb("6D4C41"), 0.2), LW)
    for k in (-20, 0, 20):
        line(ctx, [(x + k, 486), (x + k, 456)], 4, rgb("8D6E63"))
        ctx.move_to(x + k, 452)
        ctx.curve_to(x + k - 14, 420, x + k + 14, 400, x + k, 370)
        paint(ctx, None, 4, ink=tint(ASH, 0.4))


def bg_city_hall(ctx):
    beige = rgb("EADBC2")
    wall_and_floor(ctx, beige, rgb("8D7B68"), base=rgb("A1887F"))
    for x in range(0, W, 80):
        fill_rect(ctx, x, 0, 40, FLOOR - 24, shade(beige, 0.04))
    # city emblem above, framed bridge photo on the side
    circle(ctx, W / 2, 130, 62)
    paint(ctx, GOLD, LW)
    circle(ctx, W / 2, 130, 46)
    paint(ctx, rgb("1565C0"), LW)
    poly(ctx, [(W / 2 - 30, 148), (W / 2, 104), (W / 2 + 30, 148)])
    paint(ctx, PAPER, 3)
    frame(ctx, 40, 230, 150, 110, rgb("8D6E63"), rgb("90CAF9"))
    ctx.move_to(58, 316)
    ctx.curve_to(90, 270, 140, 270, 172, 316)
    paint(ctx, None, 5, ink=APOLOGY_RED)
    for x in (80, 115, 150):
        line(ctx, [(x, 290 if x == 115 else 300), (x, 316)], 3, APOLOGY_RED)
    fill_rect(ctx, 54, 316, 122, 10, rgb("1976D2"))
    # clock on the right
    circle(ctx, W - 100, 270, 40)
    paint(ctx, PAPER, LW)
    line(ctx, [(W - 100, 270), (W - 100, 244)], 4)
    line(ctx, [(W - 100, 270), (W - 82, 280)], 4)
    for y in range(FLOOR + 30, H, 60):
        line(ctx, [(0, y), (W, y)], 3, shade(rgb("8D7B68"), 0.15))


def bg_farm_night(ctx):
    sky_top, sky_low = rgb("0D1B3E"), rgb("2C3E73")
    for i in range(12):
        fill_rect(ctx, 0, i * FLOOR / 12, W, FLOOR / 12 + 1, mix(sky_top, sky_low, i / 11))
    rnd = random.Random(5)
    for _ in range(60):
        x, y = rnd.uniform(0, W), rnd.uniform(0, FLOOR - 120)
        circle(ctx, x, y, rnd.choice((1.5, 2, 2.5)))
        paint(ctx, (1, 1, 0.9), 0)
    for x, y in ((80, 90), (560, 150), (300, 60)):
        sparkle(ctx, x, y, 12, rgb("FFF59D"), 0)
    # the saucer and its beam
    poly(ctx, [(W / 2 + 130, 200), (W / 2 + 190, 200), (W / 2 + 250, FLOOR), (W / 2 + 70, FLOOR)])
    paint(ctx, rgb("FFF59D"), 0, alpha=0.35)
    ellipse(ctx, W / 2 + 160, 190, 70, 18)
    paint(ctx, rgb("B0BEC5"), LW)
    ellipse(ctx, W / 2 + 160, 176, 30, 18)
    paint(ctx, rgb("80DEEA"), LW)
    for k in (-44, 0, 44):
        circle(ctx, W / 2 + 160 + k, 194, 5)
        paint(ctx, rgb("FFEB3B"), 2)
    # barn on the left
    poly(ctx, [(20, FLOOR - 10), (20, 380), (100, 320), (180, 380), (180, FLOOR - 10)])
    paint(ctx, rgb("B71C1C"), LW)
    fill_rect(ctx, 70, 440, 60, FLOOR - 450, shade(rgb("B71C1C"), 0.3), LW)
    line(ctx, [(70, 440), (130, FLOOR - 10)], 3, PAPER)
    line(ctx, [(130, 440), (70, FLOOR - 10)], 3, PAPER)
    # hills and the field with its crop circle
    ctx.move_to(0, FLOOR - 30)
    ctx.curve_to(200, FLOOR - 80, 400, FLOOR - 20, W, FLOOR - 60)
    ctx.line_to(W, FLOOR)
    ctx.line_to(0, FLOOR)
    ctx.close_path()
    paint(ctx, rgb("1B3A2A"), LW)
    fill_rect(ctx, 0, FLOOR, W, H - FLOOR, rgb("5A7A2E"))
    line(ctx, [(0, FLOOR), (W, FLOOR)], LW)
    for y in range(FLOOR + 20, H, 26):
        line(ctx, [(0, y), (W, y)], 3, shade(rgb("5A7A2E"), 0.2))
    ellipse(ctx, W / 2, 880, 230, 90)
    paint(ctx, None, 12, ink=rgb("C5B26A"))
    ellipse(ctx, W / 2, 880, 120, 45)
    paint(ctx, None, 10, ink=rgb("C5B26A"))


def bg_zoo(ctx):
    fill_rect(ctx, 0, 0, W, FLOOR, rgb("BDE7F5"))
    for (x, y, r) in ((90, 330, 110), (260, 300, 90), (450, 320, 120), (600, 290, 90)):
        line(ctx, [(x, y + r * 0.8), (x, FLOOR)], 14, rgb("6D4C41"))
        circle(ctx, x, y, r)
        paint(ctx, rgb("66BB6A"), LW)
        circle(ctx, x - r * 0.3, y - r * 0.2, r * 0.45)
        paint(ctx, rgb("81C784"), 0)
    circle(ctx, 90, 90, 40)
    paint(ctx, rgb("FFF176"), LW)
    # bamboo fence
    for x in range(0, W + 30, 34):
        fill_rect(ctx, x, 400, 28, FLOOR - 400, rgb("9CCC65"), LW)
        for y in (440, 500):
            line(ctx, [(x + 2, y), (x + 26, y)], 3, shade(rgb("9CCC65"), 0.35))
    fill_rect(ctx, -4, 430, W + 8, 10, rgb("8D6E63"), 3)
    fill_rect(ctx, -4, 510, W + 8, 10, rgb("8D6E63"), 3)
    # panda enclosure sign
    rrect(ctx, W - 200, 160, 170, 110, 12)
    paint(ctx, rgb("8D6E63"), LW)
    line(ctx, [(W - 150, 270), (W - 150, 400)], 8)
    line(ctx, [(W - 80, 270), (W - 80, 400)], 8)
    circle(ctx, W - 115, 215, 34)
    paint(ctx, PAPER, LW)
    for s in (-1, 1):
        circle(ctx, W - 115 + s * 26, 186, 12)
        paint(ctx, INK, 0)
        ellipse(ctx, W - 115 + s * 13, 212, 9, 11, angle=s * 0.5)
        paint(ctx, INK, 0)
    circle(ctx, W - 115, 226, 5)
    paint(ctx, INK, 0)
    fill_rect(ctx, 0, FLOOR, W, H - FLOOR, rgb("D7C9A7"))
    line(ctx, [(0, FLOOR), (W, FLOOR)], LW)
    for y in range(FLOOR + 36, H, 50):
        for x in range(((y // 50) % 2) * 40, W, 80):
            ellipse(ctx, x + 30, y, 24, 10)
            paint(ctx, shade(rgb("D7C9A7"), 0.08), 0)


def bg_kitchen(ctx):
    tile = rgb("E0F2F1")
    wall_and_floor(ctx, tile, rgb("90A4AE"))
    for x in range(0, W, 40):
        line(ctx, [(x, 0), (x, FLOOR)], 2, shade(tile, 0.12))
    for y in range(0, FLOOR, 40):
        line(ctx, [(0, y), (W, y)], 2, shade(tile, 0.12))
    steel = rgb("B0BEC5")
    # steel shelves on both sides with pots
    for x0 in (20, W - 200):
        for y in (230, 370):
            fill_rect(ctx, x0, y, 180, 12, steel, LW)
        line(ctx, [(x0 + 6, 120), (x0 + 6, FLOOR)], 6, shade(steel, 0.2))
        line(ctx, [(x0 + 174, 120), (x0 + 174, FLOOR)], 6, shade(steel, 0.2))
        for k in range(2):
            rrect(ctx, x0 + 20 + k * 80, 180, 64, 50, 8)
            paint(ctx, tint(steel, 0.2), LW)
            rrect(ctx, x0 + 30 + k * 80, 330, 50, 40, 6)
            paint(ctx, rgb("FF8A65"), LW)
    # rail of hanging ladles
    line(ctx, [(180, 70), (W - 180, 70)], 8, shade(steel, 0.2))
    for i, x in enumerate(range(210, W - 180, 55)):
        line(ctx, [(x, 70), (x, 150)], 5)
        if i % 2:
            circle(ctx, x, 160, 14)
        else:
            ellipse(ctx, x, 160, 10, 18)
        paint(ctx, steel, LW)
    # steam rising behind the table
    for x in (W / 2 - 200, W / 2 + 200):
        for k in range(3):
            ctx.move_to(x + k * 16 - 16, 520)
            ctx.curve_to(x + k * 16 - 36, 470, x + k * 16 + 4, 440, x + k * 16 - 16, 390)
            paint(ctx, None, 7, ink=PAPER)
    for y in range(FLOOR, H, 48):
        for x in range(((y // 48) % 2) * 48, W, 96):
            fill_rect(ctx, x, y, 48, 48, shade(rgb("90A4AE"), 0.1))


def bg_meeting_room(ctx):
    wall_and_floor(ctx, rgb("ECEFF1"), rgb("607D8B"), base=rgb("B0BEC5"))
    # glass wall on the left with a skyline
    fill_rect(ctx, 0, 40, 230, FLOOR - 64, rgb("B3E5FC"), LW)
    rnd = random.Random(8)
    x = 0
    while x < 230:
        bw = rnd.randint(30, 50)
        bh = rnd.randint(120, 320)
        fill_rect(ctx, x, FLOOR - 24 - bh, bw, bh, rgb("90CAF9"))
        x += bw + 6
    for gx in (0, 115, 230):
        line(ctx, [(gx, 40), (gx, FLOOR - 24)], 8, rgb("78909C"))
    line(ctx, [(30, 80), (90, 140)], 6, PAPER)
    # whiteboard with a falling chart
    rrect(ctx, 290, 90, 300, 200, 6)
    paint(ctx, PAPER, LW)
    for i, hgt in enumerate((120, 96, 70, 40)):
        fill_rect(ctx, 320 + i * 52, 270 - hgt, 36, hgt, (rgb("4FC3F7"), rgb("4FC3F7"), rgb("FFB74D"), APOLOGY_RED)[i], 3)
    line(ctx, [(316, 130), (370, 150), (430, 170), (490, 220), (560, 250)], 5, APOLOGY_RED)
    poly(ctx, [(560, 250), (540, 236), (552, 260)])
    paint(ctx, APOLOGY_RED, 0)
    # potted plant
    x = W - 70
    for a in (-0.6, -0.2, 0.2, 0.6):
        ellipse(ctx, x + math.sin(a) * 50, 420 - math.cos(a) * 50, 18, 44, angle=a)
        paint(ctx, LEAF, LW)
    poly(ctx, [(x - 34, 450), (x + 34, 450), (x + 26, 520), (x - 26, 520)])
    paint(ctx, PAPER, LW)
    for y in range(FLOOR + 40, H, 70):
        line(ctx, [(0, y), (W, y)], 3, shade(rgb("607D8B"), 0.12))


def bg_demon_castle(ctx):
    stone = rgb("4A4458")
    wall_and_floor(ctx, stone, rgb("2E2A38"))
    for row, y in enumerate(range(0, FLOOR, 50)):
        for x in range(-((row % 2) * 45), W, 90):
            rrect(ctx, x + 3, y + 3, 84, 44, 6)
            paint(ctx, tint(stone, 0.08), 3, ink=shade(stone, 0.45))
    # throne behind the counterpart
    poly(ctx, [(W / 2 - 150, FLOOR), (W / 2 - 150, 300), (W / 2 - 110, 190), (W / 2, 140), (W / 2 + 110, 190),
               (W / 2 + 150, 300), (W / 2 + 150, FLOOR)])
    paint(ctx, rgb("4A148C"), LW)
    poly(ctx, [(W / 2 - 110, FLOOR), (W / 2 - 110, 310), (W / 2, 220), (W / 2 + 110, 310), (W / 2 + 110, FLOOR)])
    paint(ctx, rgb("7B1FA2"), LW)
    for s in (-1, 1):
        circle(ctx, W / 2 + s * 150, 296, 18)
        paint(ctx, GOLD, LW)
    circle(ctx, W / 2, 180, 16)
    paint(ctx, rgb("E040FB"), LW)
    # purple torches
    for x in (70, W - 70):
        fill_rect(ctx, x - 8, 300, 16, 90, rgb("5D4037"), LW)
        poly(ctx, [(x - 26, 300), (x + 26, 300), (x + 16, 320), (x - 16, 320)])
        paint(ctx, ASH, LW)
        ctx.move_to(x, 210)
        ctx.curve_to(x + 40, 250, x + 24, 296, x, 298)
        ctx.curve_to(x - 24, 296, x - 40, 250, x, 210)
        paint(ctx, rgb("CE93D8"), LW)
        ctx.move_to(x, 244)
        ctx.curve_to(x + 20, 266, x + 12, 292, x, 292)
        ctx.curve_to(x - 12, 292, x - 20, 266, x, 244)
        paint(ctx, rgb("F3E5F5"), 0)
    fill_rect(ctx, W / 2 - 90, FLOOR, 180, H - FLOOR, rgb("8E1B3A"))
    line(ctx, [(W / 2 - 90, FLOOR), (W / 2 - 130, H)], 3, rgb("B0303F"))
    line(ctx, [(W / 2 + 90, FLOOR), (W / 2 + 130, H)], 3, rgb("B0303F"))


def bg_living_room(ctx):
    wall_and_floor(ctx, rgb("FFF3E0"), rgb("BCAAA4"), base=rgb("A1887F"))
    for x in range(0, W, 50):
        line(ctx, [(x, 0), (x, FLOOR - 24)], 3, rgb("FFE0B2"))
    # crayon drawings taped on the wall
    rnd = random.Random(10)
    spots = [(40, 60), (180, 40), (330, 70), (470, 50), (90, 200), (470, 200)]
    for i, (x, y) in enumerate(spots):
        ctx.save()
        ctx.translate(x + 60, y + 50)
        ctx.rotate(rnd.uniform(-0.12, 0.12))
        ctx.rectangle(-60, -48, 120, 96)
        paint(ctx, PAPER, 3)
        col = (APOLOGY_RED, rgb("1E88E5"), LEAF, GOLD, rgb("8E24AA"), rgb("FF7043"))[i]
        kind = i % 3
        if kind == 0:
            circle(ctx, -20, -10, 18)
            paint(ctx, None, 4, ink=col)
            line(ctx, [(-20, 8), (-20, 34)], 4, col)
            line(ctx, [(10, 30), (30, -20), (46, 30)], 4, GOLD)
        elif kind == 1:
            poly(ctx, [(-36, 30), (-36, -4), (-6, -30), (24, -4), (24, 30)])
            paint(ctx, None, 4, ink=col)
            circle(ctx, 40, -30, 10)
            paint(ctx, None, 4, ink=GOLD)
        else:
            ctx.move_to(-44, 10)
            ctx.curve_to(-20, -30, 10, 40, 44, -10)
            paint(ctx, None, 5, ink=col)
        for tx in (-50, 50):
            ctx.rectangle(tx - 10, -54, 20, 10)
            paint(ctx, rgb("FFF59D"), 0, alpha=0.8)
        ctx.restore()
    # sofa behind, bookshelf on the left
    rrect(ctx, 150, 380, 340, 140, 30)
    paint(ctx, rgb("7986CB"), LW)
    rrect(ctx, 130, 430, 60, 110, 20)
    paint(ctx, rgb("5C6BC0"), LW)
    rrect(ctx, 450, 430, 60, 110, 20)
    paint(ctx, rgb("5C6BC0"), LW)
    fill_rect(ctx, 10, 300, 110, 236, rgb("8D6E63"), LW)
    for y in (360, 430, 500):
        fill_rect(ctx, 10, y, 110, 8, shade(rgb("8D6E63"), 0.3))
    for y in (300, 360, 430):
        x = 18
        for k in range(5):
            bw = 12 + (k * 7) % 9
            fill_rect(ctx, x, y + 14, bw, 46 + (k % 2) * 4 - 4, (APOLOGY_RED, NAVY, LEAF, GOLD, SKY)[(k + y) % 5], 2)
            x += bw + 3
    floor_boards(ctx, rgb("BCAAA4"))
    ellipse(ctx, W / 2, 900, 260, 90)
    paint(ctx, rgb("F8BBD0"), LW)


def bg_weather_studio(ctx):
    wall_and_floor(ctx, rgb("263238"), rgb("37474F"))
    # big weather map screen
    rrect(ctx, 30, 60, W - 60, 430, 16)
    paint(ctx, rgb("0D47A1"), LW)
    rrect(ctx, 46, 76, W - 92, 398, 10)
    paint(ctx, rgb("4FC3F7"), LW)
    blob(ctx, [(120, 160), (220, 120), (330, 150), (420, 130), (520, 190), (540, 320), (470, 420), (360, 440),
               (250, 400), (160, 420), (90, 330)])
    paint(ctx, rgb("AED581"), LW)
    for (x, y) in ((170, 200), (470, 250)):
        circle(ctx, x, y, 34)
        paint(ctx, GOLD, LW)
        for k in range(8):
            a = k * TAU / 8
            line(ctx, [(x + 42 * math.cos(a), y + 42 * math.sin(a)), (x + 54 * math.cos(a), y + 54 * math.sin(a))], 5, GOLD)
    for (x, y) in ((330, 180), (150, 360), (470, 380)):
        for dx, dy, r in ((-26, 6, 22), (0, -8, 28), (28, 6, 20)):
            circle(ctx, x + dx, y + dy, r)
            paint(ctx, PAPER, LW)
        ctx.rectangle(x - 46, y + 4, 92, 24)
        paint(ctx, PAPER, 0)
    # studio lights hanging from the top
    for x in (80, W - 80):
        line(ctx, [(x, 0), (x, 20)], 6)
        rrect(ctx, x - 30, 14, 60, 36, 8)
        paint(ctx, ASH, LW)
        ellipse(ctx, x, 52, 22, 6)
        paint(ctx, rgb("FFF9C4"), LW)
    for y in range(FLOOR + 30, H, 60):
        line(ctx, [(0, y), (W, y)], 3, tint(rgb("37474F"), 0.1))


def bg_clouds(ctx):
    top, low = rgb("E3F2FD"), rgb("FFF8E1")
    for i in range(16):
        fill_rect(ctx, 0, i * H / 16, W, H / 16 + 1, mix(top, low, i / 15))
    rays(ctx, W / 2, 120, 900, 18, rgb("FFE082"), alpha=0.35, start=0.1)
    circle(ctx, W / 2, 120, 60)
    paint(ctx, rgb("FFF59D"), 0, alpha=0.9)
    # floating cloud pillars
    for x in (70, W - 70):
        rrect(ctx, x - 36, 200, 72, 380, 10)
        paint(ctx, PAPER, LW)
        for y in (200, 580):
            for dx, r in ((-34, 26), (0, 34), (34, 26)):
                circle(ctx, x + dx, y, r)
                paint(ctx, PAPER, LW)
            ctx.rectangle(x - 58, y - 20, 116, 30)
            paint(ctx, PAPER, 0)
    for (x, y, s) in ((220, 260, 1.0), (430, 220, 0.8), (320, 80, 0.6)):
        for dx, dy, r in ((-40, 8, 26), (0, -10, 36), (40, 8, 26)):
            circle(ctx, x + dx * s, y + dy * s, r * s)
            paint(ctx, PAPER, 3, alpha=0.9)
    # the cloud floor
    fill_rect(ctx, 0, FLOOR, W, H - FLOOR, rgb("D6EAF8"))
    for (x, y) in ((90, 760), (470, 720), (300, 900), (560, 980), (120, 1040)):
        for dx, dy, r in ((-40, 10, 30), (0, -6, 40), (42, 10, 28)):
            circle(ctx, x + dx, y + dy, r)
            paint(ctx, PAPER, 0, alpha=0.8)
        ctx.rectangle(x - 66, y + 10, 136, 26)
        paint(ctx, PAPER, 0, alpha=0.8)
    line(ctx, [(0, FLOOR), (W, FLOOR)], LW)


def bg_wedding(ctx):
    red = rgb("C62828")
    wall_and_floor(ctx, red, rgb("8E1B1B"), base=GOLD)
    for x in range(0, W, 80):
        for y in range(30, FLOOR - 40, 80):
            ctx.save()
            ctx.translate(x + ((y // 80) % 2) * 40, y)
            ctx.rotate(math.pi / 4)
            ctx.rectangle(-10, -10, 20, 20)
            paint(ctx, shade(red, 0.15), 0)
            ctx.restore()
    # garland of gold drapes
    for k in range(4):
        x0 = k * W / 4
        ctx.move_to(x0, 30)
        ctx.curve_to(x0 + 40, 90, x0 + 120, 90, x0 + W / 4, 30)
        paint(ctx, None, 10, ink=GOLD)
    # the two-hearts ornament
    def heart(cx, cy, s, col):
        ctx.move_to(cx, cy + s * 0.9)
        ctx.curve_to(cx - s * 1.4, cy - s * 0.1, cx - s * 0.6, cy - s * 1.1, cx, cy - s * 0.4)
        ctx.curve_to(cx + s * 0.6, cy - s * 1.1, cx + s * 1.4, cy - s * 0.1, cx, cy + s * 0.9)
        ctx.close_path()
        paint(ctx, col, LW)
    circle(ctx, W / 2, 190, 96)
    paint(ctx, GOLD, LW)
    heart(W / 2 - 30, 196, 46, APOLOGY_RED)
    heart(W / 2 + 30, 196, 46, rgb("F06292"))
    # balloons
    for (x, y, col) in ((60, 300, PAPER), (110, 250, GOLD), (150, 320, rgb("F48FB1")),
                        (W - 60, 300, GOLD), (W - 110, 250, PAPER), (W - 150, 320, rgb("F48FB1"))):
        line(ctx, [(x, y + 40), (x + 10, 520)], 2)
        ellipse(ctx, x, y, 30, 38)
        paint(ctx, col, LW)
        gloss(ctx, x - 10, y - 14, 6, 10, 0.6)
    ctx.rectangle(0, FLOOR, W, H - FLOOR)
    paint(ctx, rgb("8E1B1B"), 0)
    fill_rect(ctx, W / 2 - 100, FLOOR, 200, H - FLOOR, rgb("E53935"))
    line(ctx, [(W / 2 - 100, FLOOR), (W / 2 - 100, H)], 4, GOLD)
    line(ctx, [(W / 2 + 100, FLOOR), (W / 2 + 100, H)], 4, GOLD)
    line(ctx, [(0, FLOOR), (W, FLOOR)], LW)


def bookshelf(ctx, x, y, w, h, rnd):
    fill_rect(ctx, x, y, w, h, rgb("6D4C41"), LW)
    shelf = 70
    for sy in range(int(y) + 10, int(y + h) - 20, shelf):
        bx = x + 10
        while bx < x + w - 20:
            bw = rnd.randint(10, 20)
            bh = rnd.randint(40, 56)
            col = rnd.choice((rgb("C62828"), rgb("1565C0"), rgb("2E7D32"), rgb("F9A825"), rgb("6A1B9A"), rgb("D84315"),
                              rgb("00838F")))
            fill_rect(ctx, bx, sy + shelf - 12 - bh, bw, bh, col, 2.5)
            bx += bw + 2
        fill_rect(ctx, x, sy + shelf - 12, w, 10, shade(rgb("6D4C41"), 0.3))


def bg_bookshop(ctx):
    wall_and_floor(ctx, rgb("F3E0C0"), rgb("8D6E63"))
    rnd = random.Random(14)
    bookshelf(ctx, 0, 40, 200, FLOOR - 40, rnd)
    bookshelf(ctx, W - 200, 40, 200, FLOOR - 40, rnd)
    # signing-event poster
    rrect(ctx, 240, 70, 160, 220, 6)
    paint(ctx, PAPER, LW)
    fill_rect(ctx, 256, 86, 128, 110, rgb("1E1E2A"), 3)
    circle(ctx, 320, 130, 26)
    paint(ctx, rgb("FBEBDD"), 3)
    for k, ww in enumerate((110, 80, 96)):
        line(ctx, [(320 - ww / 2, 216 + k * 20), (320 + ww / 2, 216 + k * 20)], 6, (APOLOGY_RED, INK, INK)[k])
    # warm lamps
    for x in (260, 380):
        line(ctx, [(x, 0), (x, 330)], 3)
        poly(ctx, [(x - 26, 360), (x - 14, 330), (x + 14, 330), (x + 26, 360)])
        paint(ctx, rgb("FFB74D"), LW)
        circle(ctx, x, 370, 40)
        paint(ctx, rgb("FFE0B2"), 0, alpha=0.45)
    floor_boards(ctx, rgb("8D6E63"))


def bg_lab(ctx):
    wall_and_floor(ctx, rgb("CFD8DC"), rgb("78909C"))
    for y in range(0, FLOOR, 60):
        line(ctx, [(0, y), (W, y)], 2, shade(rgb("CFD8DC"), 0.08))
    # blinking machines on the left
    fill_rect(ctx, 14, 180, 170, FLOOR - 180, rgb("90A4AE"), LW)
    rnd = random.Random(15)
    for row in range(5):
        for col in range(4):
            circle(ctx, 44 + col * 36, 220 + row * 40, 9)
            paint(ctx, rnd.choice((APOLOGY_RED, LEAF, GOLD, SKY)), 3)
    rrect(ctx, 34, 430, 130, 70, 6)
    paint(ctx, rgb("1B5E20"), LW)
    line(ctx, [(44, 470), (70, 450), (90, 480), (120, 446), (150, 466)], 3, rgb("B9F6CA"))
    # the clock-shaped time machine with a door
    cx = W - 150
    circle(ctx, cx, 320, 130)
    paint(ctx, rgb("B0BEC5"), LW)
    circle(ctx, cx, 320, 110)
    paint(ctx, rgb("FFF8E1"), LW)
    for k in range(12):
        a = k * TAU / 12
        line(ctx, [(cx + 92 * math.cos(a), 320 + 92 * math.sin(a)), (cx + 102 * math.cos(a), 320 + 102 * math.sin(a))], 5)
    rrect(ctx, cx - 40, 300, 80, 150, 10)
    paint(ctx, rgb("7E57C2"), LW)
    circle(ctx, cx + 26, 380, 6)
    paint(ctx, GOLD, 3)
    line(ctx, [(cx, 320), (cx, 230)], 7)
    line(ctx, [(cx, 320), (cx + 60, 290)], 7)
    # cables on the floor
    for k, col in enumerate((rgb("F44336"), rgb("FFEB3B"), rgb("2196F3"))):
        ctx.move_to(180, 520 + k * 10)
        ctx.curve_to(260, 700 + k * 40, 420, 620 + k * 30, W - 150, 460)
        paint(ctx, None, 7, ink=col)
    for y in range(FLOOR, H, 60):
        for x in range(((y // 60) % 2) * 60, W, 120):
            fill_rect(ctx, x, y, 60, 60, tint(rgb("78909C"), 0.08))


def bg_cat_cafe(ctx):
    wall_and_floor(ctx, rgb("FFE9D6"), rgb("C8A27A"), base=rgb("A1887F"))
    # sunny window in the middle top
    rrect(ctx, 200, 40, 240, 220, 12)
    paint(ctx, rgb("8D6E63"), LW)
    rrect(ctx, 214, 54, 212, 192, 6)
    paint(ctx, rgb("B3E5FC"), LW)
    line(ctx, [(320, 54), (320, 246)], 6, rgb("8D6E63"))
    line(ctx, [(214, 150), (426, 150)], 6, rgb("8D6E63"))
    circle(ctx, 380, 100, 22)
    paint(ctx, rgb("FFF59D"), 3)
    # chalkboard menu on the left
    rrect(ctx, 30, 90, 140, 190, 6)
    paint(ctx, rgb("8D6E63"), LW)
    fill_rect(ctx, 42, 102, 116, 166, rgb("2E4A3A"), 3)
    for k in range(5):
        line(ctx, [(56, 130 + k * 28), (56 + 60 + (k * 13) % 30, 130 + k * 28)], 4, PAPER)
    circle(ctx, 136, 240, 12)
    paint(ctx, None, 3, ink=PAPER)
    # cat tower on the right
    x = W - 100
    fill_rect(ctx, x - 10, 200, 20, FLOOR - 200, rgb("D7CCC8"), LW)
    for y, w in ((200, 130), (340, 110), (470, 150)):
        rrect(ctx, x - w / 2, y - 12, w, 24, 8)
        paint(ctx, rgb("A1887F"), LW)
    # a cat asleep on the top level
    ellipse(ctx, x, 178, 44, 20)
    paint(ctx, rgb("FFB74D"), LW)
    circle(ctx, x - 36, 170, 18)
    paint(ctx, rgb("FFB74D"), LW)
    for s in (-1, 1):
        poly(ctx, [(x - 36 + s * 14, 160), (x - 36 + s * 6, 146), (x - 36 + s * 2, 158)])
        paint(ctx, rgb("FFB74D"), 3)
    curve(ctx, (x - 44, 172), (x - 42, 175), (x - 38, 175), (x - 36, 172), 2.5)
    # cushions
    for (cx, col) in ((60, rgb("F48FB1")), (150, rgb("AED581"))):
        ellipse(ctx, cx, 530, 46, 22)
        paint(ctx, col, LW)
    floor_boards(ctx, rgb("C8A27A"))


BACKDROPS = {
    0: bg_press_hall, 1: bg_gym, 2: bg_studio, 3: bg_temple, 4: bg_city_hall, 5: bg_farm_night, 6: bg_zoo,
    7: bg_kitchen, 8: bg_meeting_room, 9: bg_demon_castle, 10: bg_living_room, 11: bg_weather_studio,
    12: bg_clouds, 13: bg_wedding, 14: bg_bookshop, 15: bg_lab, 16: bg_cat_cafe,
}


# ---------------------------------------------------------------- tables
# Coordinates are table-picture rows: 0 is the top edge, the surface runs from
# SURFACE_BACK to SURFACE_FRONT, the front reaches the floor at TABLE_H.

def slab(ctx, top, front, inset=0, radius=6):
    """Top surface and front of a plain table across the whole width."""
    poly(ctx, [(inset + 16, SURFACE_BACK), (TABLE_W - inset - 16, SURFACE_BACK), (TABLE_W - inset, SURFACE_FRONT),
               (inset, SURFACE_FRONT)])
    paint(ctx, top, LW)
    rrect(ctx, inset, SURFACE_FRONT, TABLE_W - 2 * inset, TABLE_H - SURFACE_FRONT - 2, radius)
    paint(ctx, front, LW)


def microphones(ctx, cx, count=3, spread=34):
    for i in range(count):
        x = cx + (i - (count - 1) / 2) * spread
        lean = (i - (count - 1) / 2) * 8
        line(ctx, [(x, 122), (x + lean, 62)], 9)
        line(ctx, [(x, 122), (x + lean, 62)], 4, ASH)
        ellipse(ctx, x, 124, 16, 5)
        paint(ctx, (0.25, 0.25, 0.28), LW)
        ellipse(ctx, x + lean, 54, 11, 14)
        paint(ctx, (0.25, 0.25, 0.28), LW)
        gloss(ctx, x + lean - 3, 49, 3, 4, 0.5)


def name_plate(ctx, x, colour=PAPER):
    poly(ctx, [(x - 40, 126), (x + 40, 126), (x + 34, 94), (x - 34, 94)])
    paint(ctx, colour, LW)
    line(ctx, [(x - 20, 110), (x + 20, 110)], 6, NAVY)


def bell(ctx, x, colour=GOLD):
    ctx.move_to(x - 26, 122)
    ctx.curve_to(x - 26, 90, x + 26, 90, x + 26, 122)
    ctx.close_path()
    paint(ctx, colour, LW)
    circle(ctx, x, 92, 6)
    paint(ctx, shade(colour, 0.2), 3)
    ellipse(ctx, x, 124, 30, 5)
    paint(ctx, shade(colour, 0.3), 3)


def table_cloth(ctx):
    slab(ctx, PAPER, PAPER, radius=2)
    for x in range(40, TABLE_W, 70):
        curve(ctx, (x, SURFACE_FRONT + 6), (x - 6, 180), (x + 6, 220), (x, TABLE_H - 6), 3, shade(PAPER, 0.12))
    ctx.rectangle(0, SURFACE_FRONT + 30, TABLE_W, 16)
    paint(ctx, NAVY, 3)
    microphones(ctx, TABLE_W / 2, 4, 30)
    name_plate(ctx, TABLE_W / 2 + 110)


def table_school(ctx):
    slab(ctx, rgb("388E3C"), rgb("BCAAA4"))
    for x in range(20, TABLE_W, 100):
        fill_rect(ctx, x, SURFACE_FRONT + 10, 80, TABLE_H - SURFACE_FRONT - 24, tint(rgb("BCAAA4"), 0.15), 3)
    line(ctx, [(0, SURFACE_FRONT + 2), (TABLE_W, SURFACE_FRONT + 2)], 8, ASH)
    bell(ctx, TABLE_W / 2 + 100)
    microphones(ctx, TABLE_W / 2 - 6, 1)


def table_gaming(ctx):
    slab(ctx, rgb("37474F"), rgb("263238"))
    line(ctx, [(10, TABLE_H - 30), (TABLE_W - 10, TABLE_H - 30)], 8, rgb("FF4FA3"))
    line(ctx, [(10, TABLE_H - 44), (TABLE_W - 10, TABLE_H - 44)], 6, rgb("4FC3F7"))
    # glowing keyboard and a webcam on a stand
    poly(ctx, [(TABLE_W / 2 - 110, 112), (TABLE_W / 2 + 110, 112), (TABLE_W / 2 + 120, 130), (TABLE_W / 2 - 120, 130)])
    paint(ctx, (0.15, 0.15, 0.2), LW)
    cols = (rgb("FF4FA3"), rgb("FFEB3B"), rgb("4FC3F7"), rgb("B388FF"))
    for k in range(10):
        fill_rect(ctx, TABLE_W / 2 - 104 + k * 21, 116, 16, 9, cols[k % 4])
    x = TABLE_W / 2 + 90
    line(ctx, [(x, 112), (x, 70)], 6)
    rrect(ctx, x - 22, 50, 44, 26, 10)
    paint(ctx, (0.2, 0.2, 0.24), LW)
    circle(ctx, x, 63, 8)
    paint(ctx, rgb("4FC3F7"), 3)


def table_offering(ctx):
    dark = rgb("4E342E")
    slab(ctx, rgb("5D4037"), dark)
    for x in (60, TABLE_W - 60):
        fill_rect(ctx, x - 20, SURFACE_FRONT, 40, TABLE_H - SURFACE_FRONT - 2, shade(dark, 0.25), LW)
    rrect(ctx, 120, SURFACE_FRONT + 24, TABLE_W - 240, 70, 8)
    paint(ctx, rgb("C62828"), LW)
    for x in range(150, TABLE_W - 150, 40):
        circle(ctx, x + 10, SURFACE_FRONT + 59, 8)
        paint(ctx, GOLD, 2.5)
    # bamboo fortune cylinder
    x = TABLE_W / 2 - 100
    for k in range(5):
        line(ctx, [(x - 12 + k * 6, 60), (x - 8 + k * 4, 100)], 5, rgb("D7B98E"))
    rrect(ctx, x - 22, 70, 44, 56, 8)
    paint(ctx, rgb("9CCC65"), LW)
    line(ctx, [(x - 22, 92), (x + 22, 92)], 3, shade(rgb("9CCC65"), 0.35))


def table_hay(ctx):
    hay = rgb("E6C35C")
    for row, (y0, y1) in enumerate(((SURFACE_BACK + 4, 196), (190, TABLE_H - 2))):
        n = 3 if row == 0 else 4
        wdt = TABLE_W / n
        for k in range(n):
            x = k * wdt
            rrect(ctx, x + 2, y0, wdt - 4, y1 - y0, 14)
            paint(ctx, hay, LW)
            for j in range(5):
                yy = y0 + 10 + j * (y1 - y0 - 20) / 4
                line(ctx, [(x + 16, yy), (x + wdt - 20, yy + 3)], 2.5, shade(hay, 0.25))
            line(ctx, [(x + wdt * 0.3, y0), (x + wdt * 0.3, y1)], 4, rgb("8D6E63"))
            line(ctx, [(x + wdt * 0.7, y0), (x + wdt * 0.7, y1)], 4, rgb("8D6E63"))
    # cow-bell
    x = TABLE_W / 2 + 96
    poly(ctx, [(x - 18, 76), (x + 18, 76), (x + 26, 124), (x - 26, 124)])
    paint(ctx, rgb("B0BEC5"), LW)
    ctx.arc(x, 76, 12, math.pi, TAU)
    paint(ctx, None, 5)
    circle(ctx, x, 126, 6)
    paint(ctx, INK, 0)


def table_ticket(ctx):
    green = rgb("7CB342")
    slab(ctx, rgb("A1887F"), green)
    for x in range(8, TABLE_W, 44):
        fill_rect(ctx, x, SURFACE_FRONT + 4, 34, TABLE_H - SURFACE_FRONT - 10, tint(green, 0.15), 3)
        for y in (170, 220):
            line(ctx, [(x + 2, y), (x + 32, y)], 3, shade(green, 0.35))
    rrect(ctx, TABLE_W / 2 - 90, SURFACE_FRONT + 20, 180, 56, 10)
    paint(ctx, PAPER, LW)
    for k in range(3):
        circle(ctx, TABLE_W / 2 - 50 + k * 50, SURFACE_FRONT + 48, 14)
        paint(ctx, (INK, PAPER, INK)[k], 3)
    microphones(ctx, TABLE_W / 2 - 100, 1)


def table_kitchen(ctx):
    steel = rgb("CFD8DC")
    slab(ctx, tint(steel, 0.3), steel, radius=4)
    for x in range(20, TABLE_W, 150):
        rrect(ctx, x, SURFACE_FRONT + 14, 130, TABLE_H - SURFACE_FRONT - 30, 6)
        paint(ctx, tint(steel, 0.2), 3)
        line(ctx, [(x + 50, SURFACE_FRONT + 30), (x + 80, SURFACE_FRONT + 30)], 6, shade(steel, 0.3))
    gloss(ctx, 120, SURFACE_FRONT + 60, 40, 8, 0.5)
    # big soup pot on one side
    x = TABLE_W / 2 - 100
    rrect(ctx, x - 50, 62, 100, 66, 10)
    paint(ctx, rgb("B0BEC5"), LW)
    rrect(ctx, x - 56, 54, 112, 14, 6)
    paint(ctx, shade(rgb("B0BEC5"), 0.1), LW)
    for s in (-1, 1):
        rrect(ctx, x + s * 58 - 8, 74, 16, 10, 4)
        paint(ctx, ASH, 3)
    for k in (-20, 10):
        ctx.move_to(x + k, 50)
        ctx.curve_to(x + k - 12, 30, x + k + 12, 20, x + k, 0)
        paint(ctx, None, 5, ink=PAPER)


def table_conference(ctx):
    grey = rgb("90A4AE")
    slab(ctx, tint(grey, 0.2), grey)
    ctx.rectangle(0, SURFACE_FRONT + 6, TABLE_W, 10)
    paint(ctx, shade(grey, 0.25), 0)
    # laptops and water bottles
    for x in (TABLE_W / 2 - 110, TABLE_W / 2 + 110):
        poly(ctx, [(x - 40, 126), (x + 40, 126), (x + 34, 76), (x - 34, 76)])
        paint(ctx, rgb("455A64"), LW)
        circle(ctx, x, 100, 6)
        paint(ctx, PAPER, 0, alpha=0.7)
    for x in (TABLE_W / 2 - 40, TABLE_W / 2 + 40):
        rrect(ctx, x - 10, 76, 20, 50, 6)
        paint(ctx, rgb("B3E5FC"), LW)
        rrect(ctx, x - 7, 66, 14, 12, 3)
        paint(ctx, rgb("1E88E5"), 3)
    microphones(ctx, TABLE_W / 2, 1)


def table_stone(ctx):
    stone = rgb("6D6875")
    poly(ctx, [(10, SURFACE_BACK), (TABLE_W - 20, SURFACE_BACK - 4), (TABLE_W, SURFACE_FRONT), (0, SURFACE_FRONT + 4)])
    paint(ctx, tint(stone, 0.2), LW)
    poly(ctx, [(0, SURFACE_FRONT + 4), (TABLE_W, SURFACE_FRONT), (TABLE_W - 6, TABLE_H - 2), (8, TABLE_H - 2)])
    paint(ctx, stone, LW)
    for pts in (((80, 160), (120, 200), (110, 240)), ((400, 150), (440, 190), (500, 200)), ((260, 200), (300, 240))):
        line(ctx, list(pts), 3, shade(stone, 0.4))
    # candles and the cracked crystal ball
    for x in (TABLE_W / 2 - 130, TABLE_W / 2 + 130):
        rrect(ctx, x - 10, 86, 20, 40, 4)
        paint(ctx, rgb("F5F5F5"), LW)
        ctx.move_to(x, 58)
        ctx.curve_to(x + 10, 70, x + 8, 82, x, 84)
        ctx.curve_to(x - 8, 82, x - 10, 70, x, 58)
        paint(ctx, rgb("FFB74D"), 3)
    x = TABLE_W / 2 + 70
    ellipse(ctx, x, 124, 30, 7)
    paint(ctx, GOLD, LW)
    circle(ctx, x, 94, 28)
    paint(ctx, rgb("B39DDB"), LW)
    line(ctx, [(x - 10, 70), (x - 2, 88), (x - 12, 100), (x + 2, 118)], 3)
    gloss(ctx, x + 8, 82, 8, 6, 0.7)


def table_tea(ctx):
    wood = rgb("BC8A5F")
    slab(ctx, tint(wood, 0.15), wood, radius=10)
    for x in range(30, TABLE_W, 60):
        line(ctx, [(x, SURFACE_FRONT + 10), (x + 30, TABLE_H - 10)], 3, shade(wood, 0.2))
    rrect(ctx, 40, SURFACE_FRONT + 40, TABLE_W - 80, 60, 10)
    paint(ctx, rgb("FFF3E0"), LW)
    for k, col in enumerate((APOLOGY_RED, rgb("1E88E5"), LEAF, GOLD, rgb("8E24AA"))):
        ctx.save()
        ctx.translate(80 + k * 110, SURFACE_FRONT + 70)
        ctx.rotate(-0.3 + k * 0.15)
        line(ctx, [(-30, 0), (30, 0)], 6, col)
        ctx.restore()
    # cup of juice and crayons
    x = TABLE_W / 2 - 100
    poly(ctx, [(x - 18, 78), (x + 18, 78), (x + 14, 126), (x - 14, 126)])
    paint(ctx, rgb("FFB74D"), LW)
    line(ctx, [(x + 4, 78), (x + 12, 50)], 4, APOLOGY_RED)
    for k, col in enumerate((APOLOGY_RED, rgb("1E88E5"), LEAF)):
        rrect(ctx, TABLE_W / 2 + 80 + k * 16, 112, 12, 16, 3)
        paint(ctx, col, 2.5)


def table_news_desk(ctx):
    glass = rgb("B3E5FC")
    poly(ctx, [(16, SURFACE_BACK), (TABLE_W - 16, SURFACE_BACK), (TABLE_W, SURFACE_FRONT), (0, SURFACE_FRONT)])
    paint(ctx, tint(glass, 0.4), LW)
    rrect(ctx, 0, SURFACE_FRONT, TABLE_W, TABLE_H - SURFACE_FRONT - 2, 4)
    paint(ctx, rgb("1565C0"), LW)
    rrect(ctx, 20, SURFACE_FRONT + 16, TABLE_W - 40, TABLE_H - SURFACE_FRONT - 36, 10)
    paint(ctx, tint(rgb("1565C0"), 0.25), 3)
    circle(ctx, TABLE_W / 2, 200, 36)
    paint(ctx, GOLD, LW)
    for k in range(8):
        a = k * TAU / 8
        line(ctx, [(TABLE_W / 2 + 44 * math.cos(a), 200 + 44 * math.sin(a)),
                   (TABLE_W / 2 + 54 * math.cos(a), 200 + 54 * math.sin(a))], 5, GOLD)
    # tablet and mini umbrella
    poly(ctx, [(TABLE_W / 2 - 150, 126), (TABLE_W / 2 - 70, 126), (TABLE_W / 2 - 80, 100), (TABLE_W / 2 - 140, 100)])
    paint(ctx, (0.2, 0.2, 0.24), LW)
    x = TABLE_W / 2 + 100
    ctx.move_to(x - 30, 84)
    ctx.curve_to(x - 28, 56, x + 28, 56, x + 30, 84)
    ctx.close_path()
    paint(ctx, APOLOGY_RED, LW)
    line(ctx, [(x, 84), (x, 122)], 4)
    curve(ctx, (x, 122), (x, 128), (x - 8, 128), (x - 8, 122), 4)


def table_cloud(ctx):
    bottom = TABLE_H - 34
    rows = ((SURFACE_BACK + 16, 6, 44), (170, 7, 46), (bottom, 8, 40))
    for y, n, r in rows:
        for k in range(n):
            circle(ctx, (k + 0.5) * TABLE_W / n, y, r)
            paint(ctx, PAPER, LW)
    fill_rect(ctx, 0, SURFACE_BACK + 16, TABLE_W, bottom - SURFACE_BACK - 16, PAPER)
    for y, n, r in rows[1:]:
        for k in range(n):
            circle(ctx, (k + 0.5) * TABLE_W / n, y, r - 3)
            paint(ctx, PAPER, 0)
    for k in range(7):
        curve(ctx, (40 + k * 90, 200), (52 + k * 90, 190), (70 + k * 90, 190), (82 + k * 90, 200), 3, rgb("B3D4EA"))
    line(ctx, [(0, SURFACE_FRONT), (TABLE_W, SURFACE_FRONT)], 12, INK)
    line(ctx, [(0, SURFACE_FRONT), (TABLE_W, SURFACE_FRONT)], 6, GOLD)


def table_banquet(ctx):
    red = rgb("D32F2F")
    ellipse(ctx, TABLE_W / 2, SURFACE_FRONT - 14, TABLE_W / 2 + 10, 34)
    paint(ctx, red, LW)
    ctx.move_to(-10, SURFACE_FRONT - 14)
    ctx.curve_to(0, SURFACE_FRONT + 40, TABLE_W, SURFACE_FRONT + 40, TABLE_W + 10, SURFACE_FRONT - 14)
    ctx.line_to(TABLE_W + 10, TABLE_H - 2)
    ctx.line_to(-10, TABLE_H - 2)
    ctx.close_path()
    paint(ctx, red, LW)
    for x in range(30, TABLE_W, 60):
        curve(ctx, (x, SURFACE_FRONT + 30), (x - 8, 190), (x + 8, 220), (x, TABLE_H - 4), 3, shade(red, 0.25))
    ctx.move_to(0, SURFACE_FRONT + 20)
    ctx.curve_to(TABLE_W * 0.3, SURFACE_FRONT + 40, TABLE_W * 0.7, SURFACE_FRONT + 40, TABLE_W, SURFACE_FRONT + 20)
    paint(ctx, None, 8, ink=GOLD)
    # tall cake to one side
    x = TABLE_W / 2 - 100
    for k, (w, h) in enumerate(((80, 34), (62, 30), (44, 28))):
        y = 126 - 34 * (k + 1) + (k * 2)
        rrect(ctx, x - w / 2, y, w, h, 6)
        paint(ctx, PAPER, LW)
        line(ctx, [(x - w / 2 + 4, y + 8), (x + w / 2 - 4, y + 8)], 3, rgb("F48FB1"))
    circle(ctx, x, 26, 8)
    paint(ctx, APOLOGY_RED, 3)


def table_books(ctx):
    rnd = random.Random(13)
    y = SURFACE_BACK + 4
    rows = [(SURFACE_BACK + 4, 30), (134, 30), (164, 32), (196, 30), (226, TABLE_H - 228)]
    for (y, h) in rows:
        x = -rnd.randint(0, 30)
        while x < TABLE_W:
            w = rnd.randint(90, 150)
            col = rnd.choice((rgb("C62828"), rgb("1565C0"), rgb("2E7D32"), rgb("F9A825"), rgb("6A1B9A"), rgb("00838F"),
                              rgb("8D6E63")))
            rrect(ctx, x, y, w, h, 4)
            paint(ctx, col, 3)
            line(ctx, [(x + 10, y + h / 2), (x + w - 10, y + h / 2)], 3, tint(col, 0.5))
            x += w
    # pile of novels
    x = TABLE_W / 2 + 100
    for k in range(4):
        rrect(ctx, x - 40 + (k % 2) * 6, 112 - k * 16, 80, 16, 3)
        paint(ctx, (rgb("F3E0C0"), rgb("1E1E2A"), rgb("F3E0C0"), rgb("1E1E2A"))[k], 3)


def table_lab(ctx):
    slab(ctx, rgb("263238"), rgb("ECEFF1"), radius=4)
    for x in range(20, TABLE_W, 150):
        rrect(ctx, x, SURFACE_FRONT + 14, 130, TABLE_H - SURFACE_FRONT - 30, 6)
        paint(ctx, PAPER, 3)
        circle(ctx, x + 65, SURFACE_FRONT + 34, 6)
        paint(ctx, ASH, 2.5)
    # beakers, a small clock and a bubbling flask
    x = TABLE_W / 2 - 120
    poly(ctx, [(x - 16, 70), (x + 16, 70), (x + 20, 126), (x - 20, 126)])
    paint(ctx, rgb("E1F5FE"), LW)
    poly(ctx, [(x - 18, 100), (x + 18, 100), (x + 20, 126), (x - 20, 126)])
    paint(ctx, rgb("81C784"), 0)
    x = TABLE_W / 2 + 120
    line(ctx, [(x - 8, 56), (x - 8, 80)], LW)
    line(ctx, [(x + 8, 56), (x + 8, 80)], LW)
    ctx.move_to(x - 8, 80)
    ctx.line_to(x - 32, 126)
    ctx.line_to(x + 32, 126)
    ctx.line_to(x + 8, 80)
    ctx.close_path()
    paint(ctx, rgb("CE93D8"), LW)
    for (bx, by, r) in ((x - 2, 44, 6), (x + 8, 28, 4), (x - 6, 14, 3)):
        circle(ctx, bx, by, r)
        paint(ctx, rgb("F3E5F5"), 2.5)
    x = TABLE_W / 2 + 40
    circle(ctx, x, 106, 20)
    paint(ctx, PAPER, LW)
    line(ctx, [(x, 106), (x, 94)], 3)
    line(ctx, [(x, 106), (x + 9, 110)], 3)


def table_cafe(ctx):
    wood = rgb("A1887F")
    slab(ctx, rgb("8D6E63"), wood)
    for x in range(0, TABLE_W, 40):
        line(ctx, [(x, SURFACE_FRONT + 4), (x, TABLE_H - 6)], 3, shade(wood, 0.2))
    # cat-face sign on the front
    cx, cy = TABLE_W / 2, 196
    poly(ctx, [(cx - 50, cy - 10), (cx - 40, cy - 50), (cx - 16, cy - 32), (cx + 16, cy - 32), (cx + 40, cy - 50), (cx + 50, cy - 10)])
    ellipse(ctx, cx, cy, 50, 38)
    paint(ctx, rgb("FFF3D6"), LW)
    for s in (-1, 1):
        circle(ctx, cx + s * 18, cy - 4, 5)
        paint(ctx, INK, 0)
    # cat bed and a bell
    x = TABLE_W / 2 - 110
    ellipse(ctx, x, 112, 52, 18)
    paint(ctx, rgb("F48FB1"), LW)
    ellipse(ctx, x, 106, 38, 10)
    paint(ctx, shade(rgb("F48FB1"), 0.2), 3)
    bell(ctx, TABLE_W / 2 + 100)


TABLES = {
    0: table_cloth, 1: table_school, 2: table_gaming, 3: table_offering, 4: table_hay, 5: table_ticket,
    6: table_kitchen, 7: table_conference, 8: table_stone, 9: table_tea, 10: table_news_desk, 11: table_cloud,
    12: table_banquet, 13: table_books, 14: table_lab, 15: table_cafe,
}


def main():
    with open("tools/cast.json", encoding="utf-8") as f:
        stages = json.load(f)["stages"]
    for bg_id in sorted({s["bg_id"] for s in stages}):
        if bg_id not in BACKDROPS:
            sys.exit("sets.py: no back wall design for bg_id %d" % bg_id)
        surface, ctx = canvas(W, H)
        BACKDROPS[bg_id](ctx)
        save(surface, "Resources/images/stage_bg/stage_bg_%d.png" % bg_id)
    for table_id in sorted({s["table_id"] for s in stages}):
        if table_id not in TABLES:
            sys.exit("sets.py: no table design for table_id %d" % table_id)
        surface, ctx = canvas(TABLE_W, TABLE_H)
        TABLES[table_id](ctx)
        save(surface, "Resources/images/stage_table/stage_table_%d.png" % table_id)


if __name__ == "__main__":
    main()
