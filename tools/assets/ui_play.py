"""Pictures of the play screen: toggles, pause, LIFE gauge, balloons, answer
cards, audience reactions, the native-ad strip, the explosion and the pause
modal's buttons."""

import math
import random

import kit
import figures
from style import (INK, PAPER, CREAM, APOLOGY_RED, GOLD, NAVY, SKY, LEAF, ASH,
                   OUTLINE, SHADOW_OFFSET)

FOLDER = "play"

# The balloon's body starts this far above its tail tip (the picture's bottom
# edge), so the text block, set 12 above the picture's middle, sits in the body.
BALLOON_SIZE = (600, 190)          # room for three lines of text above the tail
BALLOON_TAIL = 36
CARD_SIZE = (600, 216)
GAUGE_SIZE = (430, 84)
GAUGE_BAR_SIZE = (340, 30)
GAUGE_BAR_OFFSET = (26, 6)      # bar centre from the frame centre, y up
NAJIMASE_SIZE = (640, 200)
NAJIMASE_BODY_TOP = 50          # the strip's body; the band above stays clear for the toggles


def toggles():
    for kind, label in (("reaction", "反应"), ("ashiato", "足迹")):
        for state, word, colour in (("on", "开", LEAF), ("off", "关", ASH)):
            surface, ctx = kit.canvas(150, 70)
            m = OUTLINE / 2 + 1
            kit.button_body(ctx, m, m, 150 - 2 * m, 70 - 2 * m - SHADOW_OFFSET, colour, radius=28)
            cy = m + (70 - 2 * m - SHADOW_OFFSET) / 2
            if kind == "reaction":
                kit.text(ctx, "!", 34, 26, cy, GOLD if state == "on" else PAPER)
            else:
                kit.icon_footprint(ctx, 22, cy - 4, 22, INK)
                kit.icon_footprint(ctx, 34, cy + 6, 18, INK)
            kit.text(ctx, f"{label} {word}", 25, 88, cy)
            kit.save(surface, FOLDER, f"play_btn_{kind}_{state}.png")


def pause_button():
    kit.round_button(FOLDER, "play_btn_pause.png", 84, NAVY, None, kit.icon_pause)


def gauge():
    w, h = GAUGE_SIZE
    bw, bh = GAUGE_BAR_SIZE
    bx = w / 2 + GAUGE_BAR_OFFSET[0] - bw / 2
    by = h / 2 - GAUGE_BAR_OFFSET[1] - bh / 2

    surface, ctx = kit.canvas(w, h)
    m = OUTLINE / 2 + 1
    kit.shape(ctx, lambda k: kit.rrect(k, m + 30, m, w - 2 * m - 30, h - 2 * m - SHADOW_OFFSET, 26), CREAM, shadow=True)
    trough = lambda k: kit.rrect(k, bx - 6, by - 6, bw + 12, bh + 12, (bh + 12) / 2)
    kit.shape(ctx, trough, kit.darker(NAVY, 0.3))
    kit.save(surface, FOLDER, "play_gauge.png")

    surface, ctx = kit.canvas(bw, bh)
    body = lambda k: kit.rrect(k, 0, 0, bw, bh, bh / 2)
    kit.shape(ctx, body, LEAF, outline=0)
    ctx.save()
    kit.rrect(ctx, 6, 4, bw - 12, bh * 0.32, bh * 0.16)
    kit.fill(ctx, PAPER, 0.35)
    ctx.restore()
    kit.save(surface, FOLDER, "play_gauge_bar.png")

    surface, ctx = kit.canvas(w, h)
    kit.icon_heart(ctx, 44, h / 2 - 4, 74)
    kit.text(ctx, "LIFE", 17, 44, h / 2 - 6, PAPER, INK, 3)
    kit.save(surface, FOLDER, "play_gauge_icon.png")


def down_arrow():
    surface, ctx = kit.canvas(110, 130)
    pts = [(32, 8), (78, 8), (78, 60), (102, 60), (55, 120), (8, 60), (32, 60)]
    kit.shape(ctx, lambda k: kit.polygon(k, pts), APOLOGY_RED, OUTLINE + 1, shadow=True, shadow_offset=4)
    kit.line(ctx, [(42, 18), (42, 56)], PAPER, 5, 0.6)
    kit.save(surface, FOLDER, "play_down.png")


def balloons():
    w, h = BALLOON_SIZE
    for name, ax in (("left", 0.2), ("center", 0.5), ("right", 0.8)):
        surface, ctx = kit.canvas(w, h)
        tip = w * ax
        top, bottom = OUTLINE / 2 + 1, h - BALLOON_TAIL
        base = max(60.0, min(w - 60.0, tip + (40 if ax < 0.5 else -40 if ax > 0.5 else 0)))

        def outline(k, tip=tip, base=base):
            r = 44
            left, right = OUTLINE / 2 + 1, w - OUTLINE / 2 - 1
            k.move_to(left + r, top)
            k.line_to(right - r, top)
            k.arc(right - r, top + r, r, -math.pi / 2, 0)
            k.arc(right - r, bottom - r, r, 0, math.pi / 2)
            k.line_to(base + 30, bottom)
            k.line_to(tip, h - 2)
            k.line_to(base - 30, bottom)
            k.arc(left + r, bottom - r, r, math.pi / 2, math.pi)
            k.arc(left + r, top + r, r, math.pi, 3 * math.pi / 2)
            k.close_path()
        kit.shape(ctx, outline, PAPER, OUTLINE + 1)
        kit.save(surface, FOLDER, f"play_fukidashi_{name}.png")


def option_card():
    w, h = CARD_SIZE
    surface, ctx = kit.canvas(w, h)
    m = 5
    body = lambda k: kit.rrect(k, m, m, w - 2 * m, h - 2 * m - 4, 30)
    kit.shape(ctx, body, PAPER, OUTLINE + 1, shadow=True, shadow_offset=4)
    # A gold rim inside the outline; it stays 12 px in, so the nine-slice
    # middle rows and columns are plain and stretch without marks.
    kit.rrect(ctx, m + 9, m + 9, w - 2 * m - 18, h - 2 * m - 4 - 18, 22)
    kit.stroke(ctx, GOLD, 3)
    kit.save(surface, FOLDER, "play_option_bg.png")


def _skull(ctx, cx, cy, s):
    def dome(k):
        k.move_to(cx - s * 0.36, cy + s * 0.08)
        k.curve_to(cx - s * 0.46, cy - s * 0.5, cx + s * 0.46, cy - s * 0.5, cx + s * 0.36, cy + s * 0.08)
        k.line_to(cx + s * 0.22, cy + s * 0.2)
        k.line_to(cx + s * 0.22, cy + s * 0.36)
        k.line_to(cx - s * 0.22, cy + s * 0.36)
        k.line_to(cx - s * 0.22, cy + s * 0.2)
        k.close_path()
    kit.shape(ctx, dome, PAPER, OUTLINE * 0.7)
    for d in (-1, 1):
        kit.circle(ctx, cx + d * s * 0.15, cy - s * 0.05, s * 0.1)
        kit.fill(ctx, INK)
    kit.polygon(ctx, [(cx, cy + s * 0.06), (cx - s * 0.05, cy + s * 0.16), (cx + s * 0.05, cy + s * 0.16)])
    kit.fill(ctx, INK)


def option_marks():
    for name, colour, draw in (
        ("read", LEAF, lambda c: (kit.icon_footprint(c, 26, 28, 24, PAPER), kit.icon_footprint(c, 40, 38, 20, PAPER))),
        ("gameover", APOLOGY_RED, lambda c: _skull(c, 32, 32, 40)),
    ):
        surface, ctx = kit.canvas(64, 64)
        kit.shape(ctx, lambda k: kit.circle(k, 32, 31, 27), colour, shadow=True, shadow_offset=3)
        draw(ctx)
        kit.save(surface, FOLDER, f"play_option_{name}.png")


def murmur():
    surface, ctx = kit.canvas(320, 190)
    ctx.save()
    ctx.translate(160, 95)
    ctx.rotate(-0.12)
    kit.text(ctx, "嗡…嗡…", 78, 0, 0, (0x4A / 255, 0x3B / 255, 0x6E / 255), PAPER, 6)
    ctx.restore()
    # The rim of the rim: a second, outer INK line keeps the mark readable on any set.
    surface2, ctx2 = kit.canvas(320, 190)
    ctx2.save()
    ctx2.translate(160, 95)
    ctx2.rotate(-0.12)
    kit.setter().path(ctx2, "嗡…嗡…", 78, 0, 0)
    kit.stroke(ctx2, INK, 20)
    ctx2.restore()
    ctx2.set_source_surface(surface)
    ctx2.paint()
    kit.save(surface2, FOLDER, "play_zawa.png")


def exclamations():
    for i, (word, colour, turn) in enumerate((("哇哦！", GOLD, -0.12), ("好耶！", APOLOGY_RED, 0.1))):
        w, h = 280, 220
        surface, ctx = kit.canvas(w, h)
        kit.shape(ctx, lambda k: kit.burst(k, w / 2, h / 2, 104, 70, 14, turn), PAPER, OUTLINE + 1,
                  shadow=True, shadow_offset=5)
        ctx.save()
        ctx.translate(w / 2, h / 2)
        ctx.rotate(turn)
        size = kit.fit_size(word, 68, 200)
        kit.text(ctx, word, size, 0, 0, colour, INK, 6)
        ctx.restore()
        kit.save(surface, FOLDER, f"play_waaa_{i}.png")


def cheer_frames():
    w, h = 640, 1136
    cx, cy = w / 2, h / 2
    for frame in range(3):
        surface, ctx = kit.canvas(w, h)
        rays = 28
        for i in range(rays):
            a0 = (i + frame / 3) * 2 * math.pi / rays
            a1 = a0 + math.pi / rays * 0.55
            r0, r1 = 260, 900
            ctx.move_to(cx + r0 * math.cos(a0), cy + r0 * math.sin(a0))
            ctx.line_to(cx + r1 * math.cos(a0), cy + r1 * math.sin(a0))
            ctx.line_to(cx + r1 * math.cos(a1), cy + r1 * math.sin(a1))
            ctx.line_to(cx + r0 * math.cos(a1), cy + r0 * math.sin(a1))
            ctx.close_path()
            kit.fill(ctx, GOLD if i % 2 == 0 else PAPER, 0.45)
        rng = random.Random(1000 + frame)
        for _ in range(14):
            a = rng.uniform(0, 2 * math.pi)
            r = rng.uniform(300, 560)
            x, y = cx + r * math.cos(a) * 0.9, cy + r * math.sin(a)
            s = rng.uniform(14, 28)
            kit.shape(ctx, lambda k, x=x, y=y, s=s: kit.star(k, x, y, s, s * 0.42, 4), PAPER, 3)
        kit.save(surface, FOLDER, f"play_waaa_bg_{frame}.png")


def najimase_strip():
    w, h = NAJIMASE_SIZE
    top = NAJIMASE_BODY_TOP
    surface, ctx = kit.canvas(w, h)
    body = lambda k: kit.rrect(k, OUTLINE / 2 + 2, top, w - OUTLINE - 4, h - top + 40, 26)
    kit.shape(ctx, body, CREAM, OUTLINE + 1)
    # A reporter of the hall, so the strip reads as one more voice in the room.
    ctx.save()
    kit.circle(ctx, 62, 100, 42)
    ctx.clip()
    kit.circle(ctx, 62, 100, 42)
    kit.fill(ctx, SKY)
    figures.head(ctx, 62, 106, 0.9, "smile", 0.0, hair=(0x8A / 255, 0x4B / 255, 0x2A / 255))
    figures.cap(ctx, 63, 104, 0.9)
    ctx.restore()
    kit.circle(ctx, 62, 100, 42)
    kit.stroke(ctx, INK, OUTLINE)
    # The little tail from the reporter into the text panel.
    # The ad's two labels sit 4 above the strip's middle; the panel is centred on them.
    text_y = h / 2 - 4
    panel = lambda k: kit.rrect(k, 122, text_y - 36, w - 140, 72, 18)
    kit.shape(ctx, panel, PAPER, OUTLINE * 0.8)
    kit.polygon(ctx, [(124, text_y - 8), (110, text_y + 4), (124, text_y + 10)])
    kit.fill(ctx, PAPER, preserve=True)
    kit.stroke(ctx, INK, OUTLINE * 0.8)
    kit.rrect(ctx, 125, text_y - 7, 6, 16, 2)
    kit.fill(ctx, PAPER)
    kit.save(surface, FOLDER, "play_ad_najimase.png")


def pause_buttons():
    kit.button(FOLDER, "play_btn_retry.png", 400, 104, APOLOGY_RED, "重新开始", kit.icon_retry)
    kit.button(FOLDER, "play_btn_giveup.png", 400, 104, NAVY, "放弃", kit.icon_flag)
    kit.button(FOLDER, "play_btn_close.png", 400, 104, LEAF, "继续", kit.icon_play)


def explosion():
    """Six frames of 200 x 200, drawn to be shown at scale 3."""
    size = 200
    c = size / 2
    fire = (0xFF / 255, 0x8A / 255, 0x1F / 255)
    smoke = (0x8C / 255, 0x86 / 255, 0x80 / 255)
    rng = random.Random(7)
    for frame in range(6):
        surface, ctx = kit.canvas(size, size)
        if frame == 0:
            kit.shape(ctx, lambda k: kit.burst(k, c, c, 40, 16, 8), PAPER, 3)
            kit.shape(ctx, lambda k: kit.circle(k, c, c, 12), GOLD, 2)
        elif frame in (1, 2):
            r = 62 if frame == 1 else 88
            kit.shape(ctx, lambda k: kit.burst(k, c, c, r, r * 0.62, 12, 0.2 * frame), APOLOGY_RED, 3)
            kit.shape(ctx, lambda k: kit.burst(k, c, c, r * 0.72, r * 0.46, 10, 0.5), fire, 3)
            kit.shape(ctx, lambda k: kit.circle(k, c, c, r * 0.34), GOLD, 3)
            kit.circle(ctx, c - r * 0.1, c - r * 0.1, r * 0.12)
            kit.fill(ctx, PAPER)
        else:
            fade = (frame - 3) / 3
            puffs = [(c + 46 * math.cos(a), c + 40 * math.sin(a), 34 - 9 * fade + rng.uniform(-3, 3))
                     for a in [i * 2 * math.pi / 7 + frame for i in range(7)]]
            spread = 1 + 0.12 * (frame - 3)
            for x, y, r in puffs:
                kit.shape(ctx, lambda k, x=x, y=y, r=r: kit.circle(k, c + (x - c) * spread, c + (y - c) * spread, r),
                          kit.mix(smoke, PAPER, fade * 0.6), 3)
            if frame == 3:
                kit.shape(ctx, lambda k: kit.circle(k, c, c, 42), fire, 3)
                kit.shape(ctx, lambda k: kit.circle(k, c, c, 22), GOLD, 3)
            else:
                kit.shape(ctx, lambda k: kit.circle(k, c, c, 40 - 10 * fade), kit.mix(smoke, PAPER, fade * 0.6), 3)
        kit.save(surface, "bomb", f"bomb_{frame}.png")


def build():
    toggles()
    pause_button()
    gauge()
    down_arrow()
    balloons()
    option_card()
    option_marks()
    murmur()
    exclamations()
    cheer_frames()
    najimase_strip()
    pause_buttons()
    explosion()
