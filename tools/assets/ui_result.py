"""Pictures of the result screen (the reporter with the microphone, the
evaluator, the balloon and the three buttons) and the two pictures handed
to the share sheet."""

import kit
import figures
import scenery
import ui_title
from style import INK, PAPER, APOLOGY_RED, GOLD, NAVY, SKY, OUTLINE

FOLDER = "result"
MICMAN_SIZE = (170, 240)          # body and head share one canvas
HYOUKAMAN_SIZE = (190, 310)
COUNTER_OFFSET = 17               # the stage's counter sits this far above the evaluator's centre
PLACARD = (132, 128)
BALLOON_SIZE = (264, 112)
BUTTON = 132


def micman():
    w, h = MICMAN_SIZE
    scale = 1.2
    body_centre = (w / 2 - 18, 150)
    head_centre = (w / 2 - 18, 58)
    surface, ctx = kit.canvas(w, h)
    figures.reporter_body(ctx, *body_centre, scale)
    kit.save(surface, FOLDER, "result_micman.png")
    surface, ctx = kit.canvas(w, h)
    figures.reporter_head(ctx, *head_centre, scale)
    kit.save(surface, FOLDER, "result_micman_head.png")


def hyoukaman():
    w, h = HYOUKAMAN_SIZE
    surface, ctx = kit.canvas(w, h)
    # The judge's podium; the figure stands on it.
    podium_top = 232
    kit.shape(ctx, lambda k: kit.rrect(k, 22, podium_top, w - 44, h - podium_top - 10, 10), NAVY, shadow=True, shadow_offset=4)
    kit.line(ctx, [(30, podium_top + 14), (w - 30, podium_top + 14)], GOLD, 4)
    kit.text(ctx, "评委", 26, w / 2, podium_top + 44, GOLD, INK, 4)
    figures.evaluator(ctx, w / 2, h / 2, 1.15, (w / 2, h / 2 - COUNTER_OFFSET), PLACARD)
    kit.save(surface, FOLDER, "result_hyoukaman.png")


def balloon():
    w, h = BALLOON_SIZE
    surface, ctx = kit.canvas(w, h)
    tail = 22

    def outline(k):
        kit.rrect(k, tail, 4, w - tail - 4, h - 12, 30)
    kit.shape(ctx, outline, PAPER, OUTLINE + 1, shadow=True, shadow_offset=4)
    # The tail points left, at the reporter.
    kit.polygon(ctx, [(tail + 6, h - 52), (3, h - 22), (tail + 24, h - 30)])
    kit.fill(ctx, PAPER, preserve=True)
    kit.stroke(ctx, INK, OUTLINE + 1)
    kit.line(ctx, [(tail + 8, h - 48), (tail + 20, h - 33)], PAPER, 7)
    kit.text(ctx, "记者会\n到此结束！", 28, tail + (w - tail) / 2, (h - 8) / 2, INK, None, line_height=36)
    kit.save(surface, FOLDER, "result_fukidashi_off.png")


def buttons():
    kit.round_button(FOLDER, "result_btn_tw.png", BUTTON, SKY, "分享", kit.icon_share)
    kit.round_button(FOLDER, "result_btn_retry.png", BUTTON, APOLOGY_RED, "重试", kit.icon_retry)
    kit.round_button(FOLDER, "result_btn_back.png", BUTTON, NAVY, "返回", kit.icon_back)


def share_picture():
    """The title's share picture: the hall, the bowing apologiser, the name."""
    w, h = 800, 420
    surface, ctx = kit.canvas(w, h)
    scenery.wall(ctx, w, h)
    scenery.spotlight(ctx, w / 2, 0, 330, 80, 230)
    scenery.curtains(ctx, w, h, depth=90)
    scenery.floor(ctx, w, 350, 70)
    figures.apologiser(ctx, w / 2 + 180, 236, 1.3, "bow")
    scenery.table(ctx, w / 2 + 180, 290, 300, 80)
    ctx.save()
    ctx.translate(240, 190)
    ctx.scale(0.62, 0.62)
    ctx.translate(-ui_title.LOGO_SIZE[0] / 2, -ui_title.LOGO_SIZE[1] / 2)
    ui_title.draw_logo(ctx)
    ctx.restore()
    kit.shape(ctx, lambda k: kit.rrect(k, 90, 300, 300, 56, 28), PAPER, OUTLINE, shadow=True)
    kit.text(ctx, "一起来道歉吧！", 30, 240, 328, APOLOGY_RED, PAPER, 2)
    kit.save(surface, "share", "share.png")


def final_share_picture():
    """The all-clear share picture."""
    w, h = 800, 420
    surface, ctx = kit.canvas(w, h)
    scenery.vertical_gradient(ctx, 0, 0, w, h, kit.lighter(SKY, 0.3), kit.lighter(SKY, 0.75))
    scenery.confetti(ctx, w, h, 60, 33)
    figures.apologiser(ctx, 150, 250, 1.6, "cheer")
    kit.icon_trophy(ctx, 650, 230, 220)
    kit.text(ctx, "全部结局达成！", 62, 400, 150, GOLD, INK, 7, shadow=True)
    kit.text(ctx, "60 / 60", 54, 400, 250, PAPER, INK, 6)
    kit.shape(ctx, lambda k: kit.rrect(k, 270, 315, 260, 60, 30), APOLOGY_RED, OUTLINE, shadow=True)
    kit.text(ctx, "Contrio", 36, 400, 345)
    kit.save(surface, "final", "final_sns.png")


def build():
    micman()
    hyoukaman()
    balloon()
    buttons()
    share_picture()
    final_share_picture()
