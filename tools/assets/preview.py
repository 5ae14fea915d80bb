#!/usr/bin/python3
"""Review sheets of the cast, set and present pictures in use, as tools/assets/previews/review_*.png.

Usage (from the repo root): tools/assets/preview.py [cast|stage|endings|presents|sets|modals ...]

The plain per-folder contact sheets come from contact_sheet.py; these show the
pictures the way the game combines them.

The stage sheet stacks each stage's pictures the way the play screen does
(set centred on 640 x 1136, table at y -10, counterpart layers centred at
T + h/2 + 50), with earned-present places filled, plus the head turned and
lifted as the LIFE animations move it, so a loose neck or a floating hat shows.
"""

import json
import os
import sys

from PIL import Image, ImageDraw

IMAGES = "Resources/images"
OUT = "tools/assets/previews"
W, H = 640, 1136

# place -> (x, y, z) relative to the set centre, T and h from the table picture
PLACES = [(-W / 2 + 90, "front", 6), (0, "front", 6), (W / 2 - 90, "front", 6),
          (-W / 2 + 130, "on", 5), (0, "on", 5), (W / 2 - 130, "on", 5),
          (-W / 2 + 70, "behind", 2), (0, "behind", 2), (W / 2 - 70, "behind", 2),
          (0, "wall", 1)]


def load(path):
    return Image.open(path).convert("RGBA") if os.path.exists(path) else None


def paste_centre(dst, img, x, y, anchor_bottom=False):
    """Pastes img with its centre (or bottom middle) at design point (x, y), y up from the bottom."""
    if img is None:
        return
    px = int(round(x - img.width / 2))
    py = int(round(H - y - (img.height if anchor_bottom else img.height / 2)))
    dst.alpha_composite(img, (px, py)) if px >= 0 and py >= 0 else dst.paste(img, (px, py), img)


def grid(images, cols, cell, bg=(230, 230, 230, 255), labels=None):
    rows = (len(images) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * cell[0], rows * cell[1]), bg)
    draw = ImageDraw.Draw(sheet)
    for i, img in enumerate(images):
        x, y = (i % cols) * cell[0], (i // cols) * cell[1]
        if img is not None:
            im = img.copy()
            im.thumbnail((cell[0] - 8, cell[1] - 22))
            sheet.alpha_composite(im, (x + (cell[0] - im.width) // 2, y + 4))
        if labels:
            draw.text((x + 4, y + cell[1] - 16), labels[i], fill=(0, 0, 0, 255))
    return sheet


def stages():
    with open("tools/cast.json", encoding="utf-8") as f:
        return json.load(f)["stages"]


def catalogue():
    path = "Resources/contrio/presents.json"
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def stage_picture(st, head_turn=0.0, head_lift=0, props=True, balloons=False):
    cid = st["chara_id"]
    cx, cy = W / 2, H / 2
    screen = Image.new("RGBA", (W, H), (40, 40, 40, 255))
    bg = load("%s/stage_bg/stage_bg_%d.png" % (IMAGES, st["bg_id"]))
    table = load("%s/stage_table/stage_table_%d.png" % (IMAGES, st["table_id"]))
    T = -10
    h = table.height if table else 260
    layers = []  # (z, order, image, x, y, bottom_anchor)
    if bg:
        layers.append((0, 0, bg, cx, cy, False))
    if table:
        layers.append((4, 1, table, cx, cy + T, False))
    folder = "%s/chara/chara_%d" % (IMAGES, cid)
    names = ["body", "eye_0", "mouth_0", "head"]
    for i, n in enumerate(names):
        img = load("%s/chara_%d_play_%s.png" % (folder, cid, n))
        if img is None:
            continue
        y = cy + T + h / 2 + 50
        if n == "head":
            img = img.rotate(head_turn, resample=Image.BICUBIC)
            y += head_lift
        layers.append((3, 10 + i, img, cx, y, False))
    if props:
        cat = catalogue().get("data", {})
        for k, g in enumerate("sab"):
            img = load("%s/contrio/contrio_%d/contrio_%d_p_%s.png" % (IMAGES, st["stage_id"], st["stage_id"], g))
            place = cat.get("%d%s" % (st["stage_id"], g), {}).get("place_id")
            if img is None or place is None:
                continue
            px, kind, z = PLACES[place]
            py = {"front": T - h / 2 + 10, "on": T + h / 2 - 120, "behind": T + h / 2 - 130, "wall": T + h / 2 + 230}[kind]
            layers.append((z, 20 + k, img, cx + px, cy + py, True))
    for z, order, img, x, y, bottom in sorted(layers, key=lambda t: (t[0], t[1])):
        paste_centre(screen, img, x, y, bottom)
    if balloons:
        # the play screen's own pictures where the play scene puts them, balloons half see-through
        for name, y in (("play_fukidashi_center", H / 2 + 215), ("play_fukidashi_left", H / 2 - 105)):
            img = load("%s/play/%s.png" % (IMAGES, name))
            if img:
                img.putalpha(img.getchannel("A").point(lambda a: a * 0.6))
                paste_centre(screen, img, W / 2, y, True)
        paste_centre(screen, load("%s/play/play_gauge.png" % IMAGES), W / 2, H - 70)
        paste_centre(screen, load("%s/play/play_ad_najimase.png" % IMAGES), W / 2, 160)
    ImageDraw.Draw(screen).rectangle([0, H - 100, W, H], fill=(20, 20, 20, 255))
    return screen


def sheet_stage():
    pics = []
    labels = []
    for st in stages():
        pics.append(stage_picture(st))
        labels.append("stage %d chara %d" % (st["stage_id"], st["chara_id"]))
    grid(pics, 5, (330, 580), labels=labels).save(os.path.join(OUT, "review_stages.png"))
    play = [stage_picture(st, balloons=True) for st in stages()[:5]]
    grid(play, 5, (330, 580)).save(os.path.join(OUT, "review_stages_play_screen.png"))
    moved = []
    for st in stages()[:10]:
        moved.append(stage_picture(st, head_turn=30, head_lift=20).crop((120, 250, 520, 650)))
        moved.append(stage_picture(st, head_turn=-30, head_lift=0).crop((120, 250, 520, 650)))
    grid(moved, 6, (270, 290)).save(os.path.join(OUT, "review_stages_head_moves.png"))


def sheet_cast():
    pics, labels = [], []
    for st in stages():
        cid = st["chara_id"]
        pics.append(load("%s/chara/chara_%d/chara_%d.png" % (IMAGES, cid, cid)))
        labels.append("chara %d" % cid)
    grid(pics, 5, (300, 400), labels=labels).save(os.path.join(OUT, "review_busts.png"))
    icons = []
    for st in stages():
        cid = st["chara_id"]
        f = "%s/chara/chara_%d/chara_%d" % (IMAGES, cid, cid)
        icons += [load(f + "_icon.png"), load(f + "_ei_s.png"), load(f + "_ei_a.png"), load(f + "_ei_b.png")]
    grid(icons, 8, (140, 150)).save(os.path.join(OUT, "review_icons.png"))


def sheet_endings():
    pics = []
    for st in stages():
        cid = st["chara_id"]
        for g in "sab":
            pics.append(load("%s/chara/chara_%d/chara_%d_ending_%s.png" % (IMAGES, cid, cid, g)))
    grid(pics, 6, (240, 190)).save(os.path.join(OUT, "review_endings.png"))


def sheet_sets():
    bgs = sorted({st["bg_id"] for st in stages()})
    tables = sorted({st["table_id"] for st in stages()})
    grid([load("%s/stage_bg/stage_bg_%d.png" % (IMAGES, b)) for b in bgs], 6, (220, 390),
         labels=["bg %d" % b for b in bgs]).save(os.path.join(OUT, "review_stage_bg.png"))
    grid([load("%s/stage_table/stage_table_%d.png" % (IMAGES, t)) for t in tables], 4, (330, 160),
         bg=(120, 120, 140, 255), labels=["table %d" % t for t in tables]).save(os.path.join(OUT, "review_stage_table.png"))


def sheet_presents():
    pics, labels = [], []
    for sid in range(20):
        for g in "sab":
            pics.append(load("%s/contrio/contrio_%d/contrio_%d_p_%s.png" % (IMAGES, sid, sid, g)))
            labels.append("%d%s" % (sid, g))
    grid(pics, 12, (110, 150), labels=labels).save(os.path.join(OUT, "review_presents.png"))


SHEETS = {"cast": sheet_cast, "stage": sheet_stage, "endings": sheet_endings, "sets": sheet_sets, "presents": sheet_presents}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in sys.argv[1:] or SHEETS:
        SHEETS[name]()



def answer_modal_picture(st):
    """The answer modal at rest: dimmed set, bust parked at (W/2, 100), three cards."""
    cid = st["chara_id"]
    screen = stage_picture(st, balloons=False)
    screen.alpha_composite(Image.new("RGBA", (W, H), (0, 0, 0, 100)))
    paste_centre(screen, load("%s/chara/chara_%d/chara_%d.png" % (IMAGES, cid, cid)), W / 2, 100)
    card = load("%s/play/play_option_bg.png" % IMAGES)
    for k in range(3):
        paste_centre(screen, card, W / 2, H - 270 - 324 + 216 * k)
    ImageDraw.Draw(screen).rectangle([0, H - 100, W, H], fill=(20, 20, 20, 255))
    return screen


def detail_window_picture(st):
    """The stage detail card's character window: the bust at 0.4 seen through ss_mask."""
    cid = st["chara_id"]
    bg = load("%s/select_contrio/ss_bg.png" % IMAGES) or Image.new("RGBA", (W, H), (200, 200, 200, 255))
    mask = load("%s/select_contrio/ss_mask.png" % IMAGES)
    bust = load("%s/chara/chara_%d/chara_%d.png" % (IMAGES, cid, cid))
    bust = bust.resize((int(bust.width * 0.4), int(bust.height * 0.4)), Image.LANCZOS)
    window = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    paste_centre(window, bust, W / 2, H / 2 + 30)
    stencil = Image.new("L", (W, H), 0)
    if mask:
        m = mask.getchannel("A").point(lambda a: 255 if a > 0 else 0)
        stencil.paste(m, (int(W / 2 - mask.width / 2), int(H - (H / 2 + 90) - mask.height / 2)))
    screen = bg.copy()
    screen.paste(window, (0, 0), Image.composite(window.getchannel("A"), Image.new("L", (W, H), 0), stencil))
    return screen.crop((W / 2 - 180, H / 2 - 320, W / 2 + 180, H / 2 + 60))


def sheet_modals():
    grid([answer_modal_picture(st) for st in stages()[:5]], 5, (330, 580)).save(os.path.join(OUT, "review_answer_modal.png"))
    grid([detail_window_picture(st) for st in stages()], 10, (190, 210)).save(os.path.join(OUT, "review_detail_window.png"))


SHEETS["modals"] = sheet_modals


if __name__ == "__main__":
    main()
