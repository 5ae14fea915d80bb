"""Pictures of the modal layers and the short screens around play: clear,
game over, ending card, all-clear card, help, message box, loading, the
full-screen ad's close button and the developer downloader."""

import math

import cairo

import kit
import figures
import scenery
import style
from style import INK, PAPER, CREAM, APOLOGY_RED, GOLD, NAVY, SKY, LEAF, ASH, OUTLINE, SHADOW_OFFSET

W, H = 640, 1136
CHARA_SIZE = (400, 380)          # clear and game-over characters, with their banner
ENDING_CARD = (560, 600)           # picture, up to four lines of ending text, the present line
FINAL_CARD = (580, 820)
HELP_CARD = (580, 840)
MODAL_BOX = 120                  # nine-slice source; corners stay inside 40 px
LOADING_GAUGE = (560, 120)
LOADING_BAR = (492, 40)
DEBUG_GAUGE = (500, 44)


def _banner(ctx, cx, cy, w, h, colour, caption, size):
    """A ribbon banner with folded ends, caption centred."""
    for d in (-1, 1):
        x = cx + d * (w / 2 - 6)
        tail = [(x, cy - h / 2 + 14), (x + d * 46, cy - h / 2 + 14), (x + d * 30, cy + 8),
                (x + d * 46, cy + h / 2 + 14), (x, cy + h / 2 + 14)]
        kit.shape(ctx, lambda k, tail=tail: kit.polygon(k, tail), kit.darker(colour, 0.25))
    kit.shape(ctx, lambda k: kit.rrect(k, cx - w / 2, cy - h / 2, w, h, 12), colour, shadow=True, shadow_offset=4)
    kit.text(ctx, caption, kit.fit_size(caption, size, w - 30), cx, cy)


# ---------------------------------------------------------------- clear / game over

def clear_pictures():
    w, h = CHARA_SIZE
    surface, ctx = kit.canvas(w, h)
    scenery.confetti(ctx, w, h, 26, 5, (10, 10, w - 10, h - 110))
    figures.apologiser(ctx, w / 2, 192, 1.75, "cheer")
    _banner(ctx, w / 2, h - 56, 250, 70, GOLD, "过关！", 46)
    kit.save(surface, "clear", "clear_chara.png")

    size = 720
    c = size / 2
    surface, ctx = kit.canvas(size, size)
    rays = 18
    for i in range(rays):
        a0 = i * 2 * math.pi / rays
        a1 = a0 + math.pi / rays
        ctx.move_to(c, c)
        ctx.line_to(c + c * math.cos(a0), c + c * math.sin(a0))
        ctx.line_to(c + c * math.cos(a1), c + c * math.sin(a1))
        ctx.close_path()
    glow = cairo.RadialGradient(c, c, 40, c, c, c)
    glow.add_color_stop_rgba(0, *GOLD, 0.95)
    glow.add_color_stop_rgba(0.6, *GOLD, 0.5)
    glow.add_color_stop_rgba(1, *GOLD, 0.0)
    ctx.set_source(glow)
    ctx.fill()
    kit.save(surface, "clear", "clear_flash.png")

    kit.button("clear", "clear_btn_ok.png", 320, 108, LEAF, "确定", kit.icon_check)


def gameover_pictures():
    w, h = CHARA_SIZE
    surface, ctx = kit.canvas(w, h)
    # A little storm cloud over the slumped apologiser.
    for x, y, r in ((150, 36, 26), (196, 26, 30), (246, 36, 26), (198, 46, 26)):
        kit.shape(ctx, lambda k, x=x, y=y, r=r: kit.circle(k, x, y, r), kit.lighter(ASH, 0.1), 3)
    for x in (160, 200, 240):
        kit.line(ctx, [(x, 80), (x - 5, 94)], SKY, 5)
    figures.apologiser(ctx, w / 2, 236, 1.5, "down")
    _banner(ctx, w / 2, h - 56, 290, 70, APOLOGY_RED, "游戏结束", 42)
    kit.save(surface, "gameover", "gameover_chara.png")

    kit.button("gameover", "gameover_btn_retry.png", 360, 104, APOLOGY_RED, "重试", kit.icon_retry)
    kit.button("gameover", "gameover_btn_back.png", 360, 104, NAVY, "返回", kit.icon_back)


# ---------------------------------------------------------------- cards

def _card(ctx, w, h, colour=CREAM, radius=28):
    m = OUTLINE / 2 + 1
    kit.shape(ctx, lambda k: kit.rrect(k, m, m, w - 2 * m, h - 2 * m - SHADOW_OFFSET, radius), colour, shadow=True)
    return m


def ending_pictures():
    w, h = ENDING_CARD
    pw, ph = style.ENDING_PICTURE_SIZE
    surface, ctx = kit.canvas(w, h)
    _card(ctx, w, h)
    # The slot the ending picture lands in, 10 below the card's top edge.
    kit.shape(ctx, lambda k: kit.rrect(k, (w - pw) / 2 - 4, 6, pw + 8, ph + 8, 14), INK, 0)
    # The present line's band: the line stands its own height + 10 above the
    # bottom edge, about 45 up for one line of 23.
    band = lambda k: kit.rrect(k, 16, h - 74, w - 32, 54, 16)
    kit.shape(ctx, band, kit.lighter(GOLD, 0.55), 3)
    for x in (42, w - 42):
        _gift(ctx, x, h - 45, 28)
    kit.save(surface, "ending", "ending_bg.png")
    kit.button("ending", "ending_btn_ok.png", 280, 96, LEAF, "确定", kit.icon_check)


def _gift(ctx, cx, cy, s):
    kit.shape(ctx, lambda k: kit.rrect(k, cx - s * 0.5, cy - s * 0.2, s, s * 0.7, 4), APOLOGY_RED, 2.5)
    kit.shape(ctx, lambda k: kit.rrect(k, cx - s * 0.58, cy - s * 0.42, s * 1.16, s * 0.26, 4), APOLOGY_RED, 2.5)
    ctx.rectangle(cx - s * 0.09, cy - s * 0.42, s * 0.18, s * 0.92)
    kit.fill(ctx, GOLD, preserve=True)
    kit.stroke(ctx, INK, 2)
    for d in (-1, 1):
        kit.shape(ctx, lambda k, d=d: kit.ellipse(k, cx + d * s * 0.17, cy - s * 0.52, s * 0.17, s * 0.1), GOLD, 2.5)


def final_pictures():
    w, h = FINAL_CARD
    surface, ctx = kit.canvas(w, h)
    m = _card(ctx, w, h, PAPER)
    ctx.save()
    kit.rrect(ctx, m, m, w - 2 * m, h - 2 * m - SHADOW_OFFSET, 28)
    ctx.clip()
    scenery.vertical_gradient(ctx, 0, 0, w, h, kit.lighter(SKY, 0.5), PAPER)
    ctx.save()
    ctx.translate(w / 2, 300)
    for i in range(16):
        ctx.rotate(2 * math.pi / 16)
        kit.polygon(ctx, [(0, 0), (700, -70), (700, 70)])
        kit.fill(ctx, GOLD, 0.16 if i % 2 else 0.0)
    ctx.restore()
    scenery.confetti(ctx, w, h, 40, 21, (20, 20, w - 20, h - 60))
    ctx.restore()
    kit.rrect(ctx, m, m, w - 2 * m, h - 2 * m - SHADOW_OFFSET, 28)
    kit.stroke(ctx, INK, OUTLINE)
    kit.text(ctx, "恭喜！", 84, w / 2, 110, GOLD, INK, 8, shadow=True)
    figures.apologiser(ctx, w / 2 - 110, 400, 1.5, "cheer")
    kit.icon_trophy(ctx, w / 2 + 120, 380, 200)
    _banner(ctx, w / 2, 590, 400, 78, APOLOGY_RED, "全部结局达成！", 40)
    kit.text(ctx, "60 / 60", 56, w / 2, 690, INK, PAPER, 5)
    kit.save(surface, "final", "final_bg.png")
    kit.button("final", "final_btn_ok.png", 280, 100, LEAF, "确定", kit.icon_check)
    kit.round_button("final", "final_btn_tw.png", 160, SKY, "分享", kit.icon_share)


def help_pictures():
    w, h = HELP_CARD
    surface, ctx = kit.canvas(w, h)
    m = _card(ctx, w, h)
    # Heading tab; the help text is centred 20 above the card's middle and stays under it.
    kit.shape(ctx, lambda k: kit.rrect(k, m, m, w - 2 * m, 74, 28), NAVY)
    ctx.rectangle(m + 2, m + 40, w - 2 * m - 4, 36)
    kit.fill(ctx, NAVY)
    kit.line(ctx, [(m, m + 76), (w - m, m + 76)], INK, OUTLINE)
    kit.text(ctx, "游戏说明", 36, w / 2, m + 40, PAPER, INK, 5)
    kit.icon_microphone(ctx, 70, m + 40, 50, GOLD)
    kit.icon_microphone(ctx, w - 70, m + 40, 50, GOLD)
    # The mascot and a sweat drop keep the bottom corners company, clear of
    # the text block and the close button.
    figures.apologiser(ctx, 78, h - 70, 0.5, "stand")
    kit.shape(ctx, lambda k: kit.star(k, w - 78, h - 74, 26, 11), GOLD, 3)
    kit.shape(ctx, lambda k: kit.star(k, w - 118, h - 104, 12, 5), SKY, 2.5)
    kit.save(surface, "help", "help_bg.png")
    kit.button("help", "help_btn_close.png", 260, 90, NAVY, "关闭", kit.icon_cross)


def message_box():
    d = MODAL_BOX
    surface, ctx = kit.canvas(d, d)
    m = OUTLINE / 2 + 1
    kit.shape(ctx, lambda k: kit.rrect(k, m, m, d - 2 * m, d - 2 * m - SHADOW_OFFSET, 28), CREAM, shadow=True)
    kit.save(surface, "modal", "modal_bg.png")
    kit.button("modal", "modal_btn_ok.png", 210, 88, LEAF, "确定")
    kit.button("modal", "modal_btn_cancel.png", 210, 88, ASH, "取消")


# ---------------------------------------------------------------- loading

def loading_pictures():
    surface, ctx = kit.canvas(W, H)
    scenery.wall(ctx, W, H, kit.lighter(SKY, 0.45), kit.lighter(SKY, 0.1))
    # The dark band at the top carries the gauge and its white caption.
    band = 218
    ctx.rectangle(0, 0, W, band)
    kit.fill(ctx, kit.darker(NAVY, 0.2))
    scenery.pattern(ctx, 0, 0, W, band, 64, scenery.mic_mark, PAPER, 0.08)
    kit.line(ctx, [(0, band), (W, band)], INK, OUTLINE)
    # The tip card, centred 258 above the screen's middle.
    tip_y = H / 2 - 258
    kit.shape(ctx, lambda k: kit.rrect(k, 30, tip_y - 86, W - 60, 172, 26), PAPER, shadow=True)
    kit.shape(ctx, lambda k: kit.rrect(k, 48, tip_y - 108, 150, 44, 22), GOLD)
    kit.text(ctx, "小提示", 24, 123, tip_y - 86, PAPER, INK, 4)
    # The hall being set up while the player waits; it stands between the tip
    # and the rectangle ad, which covers about the lower 450 of the screen.
    scenery.floor(ctx, W, 566, H - 566)
    scenery.table(ctx, W / 2 - 40, 476, 380, 96)
    figures.apologiser(ctx, 530, 566 - 70, 1.0, "stand")
    scenery.chairs(ctx, W, 640, 4)
    ctx.rectangle(0, H - 100, W, 100)
    kit.fill(ctx, INK)
    kit.save(surface, "loading", "loading_bg.png")

    gw, gh = LOADING_GAUGE
    bw, bh = LOADING_BAR
    surface, ctx = kit.canvas(gw, gh)
    body = lambda k: kit.rrect(k, 4, gh / 2 - 38, gw - 8, 70, 35)
    kit.shape(ctx, body, CREAM, shadow=True)
    kit.shape(ctx, lambda k: kit.rrect(k, (gw - bw) / 2 - 4, gh / 2 - bh / 2 - 4, bw + 8, bh + 8, (bh + 8) / 2),
              kit.darker(NAVY, 0.35), 3)
    kit.save(surface, "loading", "loading_gauge.png")

    surface, ctx = kit.canvas(bw, bh)
    ctx.save()
    kit.rrect(ctx, 0, 0, bw, bh, bh / 2)
    ctx.clip()
    kit.rrect(ctx, 0, 0, bw, bh, bh / 2)
    kit.fill(ctx, GOLD)
    for x in range(-bh, bw + bh, 36):
        kit.polygon(ctx, [(x, bh), (x + 18, bh), (x + 18 + bh, 0), (x + bh, 0)])
        kit.fill(ctx, PAPER, 0.3)
    kit.rrect(ctx, 8, 4, bw - 16, bh * 0.28, bh * 0.14)
    kit.fill(ctx, PAPER, 0.4)
    ctx.restore()
    kit.save(surface, "loading", "loading_gauge_bar.png")


def rectangle_ad_close():
    kit.button("rectangle_ad", "ra_btn_close.png", 280, 90, NAVY, "关闭", kit.icon_cross)


def debug_pictures():
    kit.button("debug", "debug_btn_start.png", 440, 104, LEAF, "下载数据并开始", kit.icon_play)
    kit.button("debug", "debug_btn_no_loading_start.png", 440, 104, NAVY, "直接开始", kit.icon_play)
    w, h = DEBUG_GAUGE
    surface, ctx = kit.canvas(w, h)
    kit.rrect(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2)
    kit.fill(ctx, kit.darker(NAVY, 0.4))
    kit.save(surface, "debug", "debug_bg_gauge.png")
    surface, ctx = kit.canvas(w - 8, h - 8)
    kit.rrect(ctx, 0, 0, w - 8, h - 8, (h - 8) / 2)
    kit.fill(ctx, SKY)
    kit.save(surface, "debug", "debug_bar_gauge.png")
    surface, ctx = kit.canvas(w, h)
    kit.rrect(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2)
    kit.stroke(ctx, PAPER, OUTLINE)
    kit.save(surface, "debug", "debug_frame_gauge.png")


def build():
    clear_pictures()
    gameover_pictures()
    ending_pictures()
    final_pictures()
    help_pictures()
    message_box()
    loading_pictures()
    rectangle_ad_close()
    debug_pictures()
