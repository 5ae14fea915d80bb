"""Pictures of the stage list and the stage detail card: background, cell,
home button, achievement badge, character window stencil, the native-ad
cell's icon, title plate, detail buttons, the ending row and its icons."""

import kit
import scenery
import style
from style import INK, PAPER, CREAM, APOLOGY_RED, GOLD, NAVY, SKY, ASH, OUTLINE, SHADOW_OFFSET

W, H = 640, 1136
CELL_SIZE = (600, 150)          # the cell is 195 high; its number label stands on the list above the card
ACHIEVEMENT = 104
TITLE_FRAME = (600, 110)
PRESENT_ROW = (330, 150)
ICON = style.ENDING_ICON_SIZE


def list_background():
    surface, ctx = kit.canvas(W, H)
    scenery.vertical_gradient(ctx, 0, 0, W, H, kit.lighter(NAVY, 0.12), kit.darker(NAVY, 0.3))
    # Broad diagonal bands and a sprinkle of stars: busy enough to feel like
    # a stage backdrop, quiet enough for white text on top.
    ctx.save()
    for i in range(-12, 20):
        x = i * 90
        kit.polygon(ctx, [(x, 0), (x + 45, 0), (x + 45 - H * 0.5, H), (x - H * 0.5, H)])
        kit.fill(ctx, PAPER, 0.035)
    ctx.restore()
    scenery.pattern(ctx, 0, 0, W, H, 80, scenery.star_mark, PAPER, 0.08)
    kit.save(surface, "select_contrio", "ss_bg.png")


def cell_background():
    w, h = CELL_SIZE
    surface, ctx = kit.canvas(w, h)
    m = OUTLINE / 2 + 1
    card = lambda k: kit.rrect(k, m, m, w - 2 * m, h - 2 * m - SHADOW_OFFSET, 22)
    kit.shape(ctx, card, CREAM, shadow=True)
    cy = (h - SHADOW_OFFSET) / 2
    for x in (76, w - 76):
        kit.shape(ctx, lambda k, x=x: kit.circle(k, x, cy, 64), kit.darker(CREAM, 0.06), 3)
    # A dotted rule between the title and the ending icons.
    for x in range(172, w - 170, 14):
        kit.circle(ctx, x, 80, 2.2)
        kit.fill(ctx, kit.darker(CREAM, 0.25))
    kit.save(surface, "select_contrio", "ss_cell_bg.png")


def icon_button(folder, name, w, h, colour, caption, icon):
    """A small square-ish button: icon above, caption below."""
    surface, ctx = kit.canvas(w, h)
    m = OUTLINE / 2 + 1
    bw, bh = w - 2 * m, h - 2 * m - SHADOW_OFFSET
    kit.button_body(ctx, m, m, bw, bh, colour, radius=16)
    icon(ctx, w / 2, m + bh * 0.38, bh * 0.5)
    kit.text(ctx, caption, kit.fit_size(caption, bh * 0.26, bw - 12), w / 2, m + bh * 0.78)
    kit.save(surface, folder, name)


def home_button():
    icon_button("select_contrio", "ss_btn_home.png", 92, 86, APOLOGY_RED, "首页", kit.icon_home)


def achievement():
    d = ACHIEVEMENT
    c = d / 2
    surface, ctx = kit.canvas(d, d)
    kit.shape(ctx, lambda k: kit.burst(k, c, c + 1, c - 3, c - 11, 16, 0.1), GOLD, 3, shadow=True, shadow_offset=3)
    kit.shape(ctx, lambda k: kit.circle(k, c, c, c - 15), PAPER, 3)
    # The separator between the count (upper left) and the total (lower right).
    kit.line(ctx, [(c - 12, c + 24), (c + 14, c - 24)], INK, 4)
    kit.save(surface, "select_contrio", "ss_achievement.png")


def window_mask():
    surface, ctx = kit.canvas(260, 260)
    kit.circle(ctx, 130, 130, 128)
    kit.fill(ctx, PAPER)
    kit.save(surface, "select_contrio", "ss_mask.png")


def pr_icon():
    w, h = style.CELL_ICON_SIZE
    surface, ctx = kit.canvas(w, h)
    c = w / 2
    kit.shape(ctx, lambda k: kit.circle(k, c, c, c - 6), SKY, shadow=True, shadow_offset=3)
    # A megaphone: the house's own voice in the list.
    ctx.save()
    ctx.translate(c - 4, c - 6)
    ctx.rotate(-0.3)
    horn = [(-30, -10), (10, -30), (10, 30), (-30, 10)]
    kit.shape(ctx, lambda k: kit.polygon(k, horn), GOLD, OUTLINE * 0.9)
    kit.shape(ctx, lambda k: kit.rrect(k, -40, -12, 14, 24, 4), APOLOGY_RED, OUTLINE * 0.8)
    kit.shape(ctx, lambda k: kit.ellipse(k, 12, 0, 8, 30), kit.darker(GOLD, 0.15), OUTLINE * 0.8)
    for i, r in enumerate((16, 28)):
        ctx.new_sub_path()
        ctx.arc(18, 0, r, -0.7, 0.7)
        kit.stroke(ctx, PAPER, 4)
    ctx.restore()
    kit.text(ctx, "PR", 26, c, h - 30, PAPER, INK, 4)
    kit.save(surface, "select_contrio", "chara_pr_icon.png")


def title_frame():
    w, h = TITLE_FRAME
    surface, ctx = kit.canvas(w, h)
    # Ribbon tails behind the plate.
    for d in (-1, 1):
        x = w / 2 + d * (w / 2 - 40)
        tail = [(x - 36 * d, 30), (x + 36 * d, 30), (x + 20 * d, 58), (x + 36 * d, 86), (x - 36 * d, 86)]
        kit.shape(ctx, lambda k, tail=tail: kit.polygon(k, tail), kit.darker(APOLOGY_RED, 0.2))
    plate = lambda k: kit.rrect(k, 34, 4, w - 68, h - 8 - 4, 20)
    kit.shape(ctx, plate, NAVY, shadow=True, shadow_offset=4)
    kit.rrect(ctx, 44, 12, w - 88, h - 28, 14)
    kit.stroke(ctx, GOLD, 3)
    kit.line(ctx, [(150, 48), (w - 150, 48)], GOLD, 2, 0.55)
    kit.save(surface, "contrio_detail", "sd_title_frame.png")


def detail_buttons():
    kit.round_button("contrio_detail", "sd_btn_tw.png", 124, SKY, "分享", kit.icon_share)
    kit.button("contrio_detail", "sd_btn_play.png", 380, 118, APOLOGY_RED, "开始", kit.icon_play, caption_size=54)
    kit.button("contrio_detail", "sd_btn_back.png", 260, 86, NAVY, "返回", kit.icon_back)


def present_row():
    w, h = PRESENT_ROW
    surface, ctx = kit.canvas(w, h)
    m = OUTLINE / 2 + 1
    kit.shape(ctx, lambda k: kit.rrect(k, m, m + 16, w - 2 * m, h - 2 * m - 16 - SHADOW_OFFSET, 22), CREAM, shadow=True)
    # The heading tab names the row.
    kit.shape(ctx, lambda k: kit.rrect(k, w / 2 - 70, m, 140, 40, 20), APOLOGY_RED)
    kit.text(ctx, "结局", 24, w / 2, m + 20)
    icon_y = h - (h / 2 - 24)
    for i in range(3):
        x = w / 2 + (i - 1) * 95
        kit.shape(ctx, lambda k, x=x: kit.rrect(k, x - ICON[0] / 2 - 4, icon_y - ICON[1] / 2 - 4,
                                                ICON[0] + 8, ICON[1] + 8, 16),
                  kit.darker(CREAM, 0.08), 3)
    kit.save(surface, "contrio_detail", "sd_present_bg.png")


def new_mark():
    w, h = 72, 40
    surface, ctx = kit.canvas(w, h)
    # Drawn white: the blinking tint (red, amber) multiplies into it.
    kit.shape(ctx, lambda k: kit.rrect(k, 3, 3, w - 6, h - 8, 14), PAPER, 3, shadow=True, shadow_offset=3)
    kit.text(ctx, "NEW", 22, w / 2, 3 + (h - 8) / 2, INK, None)
    kit.save(surface, "icon", "icon_new.png")


def ending_icons():
    w, h = ICON
    for grade in ("s", "a", "b"):
        surface, ctx = kit.canvas(w, h)
        m = OUTLINE / 2 + 1
        # Same box as the collected icons that replace it: no shadow, full size.
        kit.shape(ctx, lambda k: kit.rrect(k, m, m, w - 2 * m, h - 2 * m, 16), kit.lighter(ASH, 0.3))
        kit.icon_lock(ctx, w / 2 - 6, h / 2 - 6, 40)
        colour = style.GRADE_COLOURS[grade]
        kit.shape(ctx, lambda k: kit.circle(k, w - 20, h - 22, 15), colour, 3)
        kit.text(ctx, grade.upper(), 20, w - 20, h - 22, PAPER, INK, 3)
        kit.save(surface, "icon", f"icon_ending_{grade}.png")


def build():
    list_background()
    cell_background()
    home_button()
    achievement()
    window_mask()
    pr_icon()
    title_frame()
    detail_buttons()
    present_row()
    new_mark()
    ending_icons()
