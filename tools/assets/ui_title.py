"""Pictures of the title screen: the hall background, the camera flash, the
logo, the start prompt and the buttons along the bottom."""

import math

import kit
import figures
import scenery
from style import INK, PAPER, APOLOGY_RED, GOLD, NAVY, SKY, LEAF, ASH, OUTLINE

FOLDER = "title"
W, H = 640, 1136
BUTTON = 128          # the three bottom buttons stand 150 apart
LOGO_SIZE = (580, 250)
# Where the scene puts things, in this picture's top-down pixels.
LOGO_Y = H - 890
PROMPT_Y = H - 688
FLASH_AT = (W / 2 - 40, H - 570)
TABLE_TOP = 690


def background():
    surface, ctx = kit.canvas(W, H)
    scenery.wall(ctx, W, H)
    scenery.spotlight(ctx, W / 2, 0, TABLE_TOP + 20, 90, 260)
    # The backdrop board the apologiser stands in front of.
    board = lambda k: kit.rrect(k, 150, 520, 340, 150, 16)
    kit.shape(ctx, board, kit.lighter(NAVY, 0.3))
    scenery.pattern(ctx, 154, 524, 332, 142, 46, scenery.star_mark, PAPER, 0.18)
    board(ctx)
    kit.stroke(ctx, INK, OUTLINE)
    scenery.curtains(ctx, W, H - 100)
    scenery.floor(ctx, W, TABLE_TOP + 110, 300)
    figures.apologiser(ctx, W / 2, TABLE_TOP - 62, 2.0, "bow")
    _sweat(ctx, W / 2 + 84, TABLE_TOP - 128)
    _sweat(ctx, W / 2 - 88, TABLE_TOP - 110)
    scenery.table(ctx, W / 2, TABLE_TOP, 470, 120)
    scenery.crowd(ctx, W, 840, rows=2, seed=11)
    ctx.rectangle(0, H - 100, W, 100)
    kit.fill(ctx, INK)
    kit.save(surface, FOLDER, "title_bg.png")


def _sweat(ctx, x, y):
    def drop(k):
        k.move_to(x, y - 14)
        k.curve_to(x + 10, y, x + 9, y + 10, x, y + 10)
        k.curve_to(x - 9, y + 10, x - 10, y, x, y - 14)
        k.close_path()
    kit.shape(ctx, drop, SKY, 3)


def flash():
    size = 360
    c = size / 2
    surface, ctx = kit.canvas(size, size)
    for r, alpha in ((170, 0.18), (120, 0.3), (80, 0.5)):
        kit.circle(ctx, c, c, r)
        kit.fill(ctx, (1, 1, 0.9), alpha)
    kit.star(ctx, c, c, 175, 16, 4, 0)
    kit.fill(ctx, PAPER, 0.9)
    kit.star(ctx, c, c, 110, 10, 4, math.pi / 4)
    kit.fill(ctx, PAPER, 0.8)
    kit.circle(ctx, c, c, 34)
    kit.fill(ctx, PAPER)
    kit.save(surface, FOLDER, "title_flash.png")


def draw_logo(ctx):
    """The name on its gold oval, into a LOGO_SIZE box at the origin."""
    w, h = LOGO_SIZE
    # A gold burst behind the name, so it reads against the navy wall.
    kit.shape(ctx, lambda k: kit.ellipse(k, w / 2, h / 2 + 6, w / 2 - 10, h / 2 - 20), GOLD, OUTLINE + 1,
              shadow=True, shadow_offset=8)
    kit.ellipse(ctx, w / 2, h / 2 + 6, w / 2 - 30, h / 2 - 38)
    kit.stroke(ctx, PAPER, 4, 0.8)
    letters = "Contrio"
    colours = (APOLOGY_RED, SKY, LEAF, PAPER, APOLOGY_RED, SKY, LEAF)
    size = 118
    ts = kit.setter()
    widths = [ts.width(ch, size) for ch in letters]
    spacing = -4
    total = sum(widths) + spacing * (len(letters) - 1)
    x = w / 2 - total / 2
    for i, ch in enumerate(letters):
        cx = x + widths[i] / 2
        cy = h / 2 + (-8 if i % 2 else 6)
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate((-0.07, 0.05, -0.04, 0.06, -0.05, 0.07, -0.03)[i])
        kit.text(ctx, ch, size, 0, 0, colours[i], INK, 9, shadow=True)
        ctx.restore()
        x += widths[i] + spacing
    for sx, sy, r in ((52, 62, 20), (w - 50, 70, 16), (w - 86, h - 50, 12)):
        kit.shape(ctx, lambda k, sx=sx, sy=sy, r=r: kit.star(k, sx, sy, r, r * 0.4, 4), PAPER, 3)


def logo():
    surface, ctx = kit.canvas(*LOGO_SIZE)
    draw_logo(ctx)
    kit.save(surface, FOLDER, "title_logo.png")


def start_prompt():
    w, h = 440, 92
    surface, ctx = kit.canvas(w, h)
    kit.shape(ctx, lambda k: kit.rrect(k, 4, 4, w - 8, h - 14, (h - 14) / 2), PAPER, OUTLINE + 1, shadow=True)
    kit.text(ctx, "点击屏幕开始", 40, w / 2, 4 + (h - 14) / 2, APOLOGY_RED, PAPER, 2)
    for d in (-1, 1):
        kit.shape(ctx, lambda k, d=d: kit.star(k, w / 2 + d * 172, 4 + (h - 14) / 2, 16, 7), GOLD, 3)
    kit.save(surface, FOLDER, "title_btn_start.png")


def buttons():
    kit.round_button(FOLDER, "title_btn_twitter.png", BUTTON, SKY, "分享", kit.icon_share)
    kit.round_button(FOLDER, "title_btn_sound_on.png", BUTTON, LEAF, "声音 开",
                     lambda c, x, y, s: kit.icon_speaker(c, x, y, s, True))
    kit.round_button(FOLDER, "title_btn_sound_off.png", BUTTON, ASH, "声音 关",
                     lambda c, x, y, s: kit.icon_speaker(c, x, y, s, False))
    kit.round_button(FOLDER, "title_btn_help.png", BUTTON, GOLD, "帮助", kit.icon_question)
    kit.round_button(FOLDER, "title_btn_final.png", 108, APOLOGY_RED, "全通关", kit.icon_trophy)


def build():
    background()
    flash()
    logo()
    start_prompt()
    buttons()
