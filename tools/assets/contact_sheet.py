#!/usr/bin/python3
"""Writes one contact sheet per folder of Resources/images into
tools/assets/previews/<folder>.png, for reviewing the pictures at a glance.

A folder's sheet takes in its sub-folders too (images/chara holds one
folder per character). Each picture is shown on a checkerboard (so
transparency shows), scaled down to fit its cell, with its file name and
pixel size beneath; large folders get smaller cells.

Usage: tools/assets/contact_sheet.py [--images DIR] [--out DIR]
"""

import argparse
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
LABEL_FONT = "/usr/share/fonts/opentype/mplus/Mplus1-Bold.otf"

PAD = 14
# (most pictures, largest thumbnail side, label band, columns): the first row that fits applies.
LAYOUTS = ((40, 260, 36, 5), (120, 170, 36, 8), (10 ** 9, 110, 30, 12))


def checker(w, h, step=12):
    board = Image.new("RGBA", (w, h), (214, 214, 214, 255))
    draw = ImageDraw.Draw(board)
    for y in range(0, h, step):
        for x in range((y // step) % 2 * step, w, step * 2):
            draw.rectangle([x, y, x + step - 1, y + step - 1], fill=(244, 244, 244, 255))
    return board


def sheet(files, out_path, font):
    count = len(files)
    _, cell, label, columns = next(row for row in LAYOUTS if count <= row[0])
    cols = min(columns, count)
    rows = (count + cols - 1) // cols
    width = PAD + cols * (cell + PAD)
    height = PAD + rows * (cell + label + PAD)
    page = Image.new("RGBA", (width, height), (60, 64, 72, 255))
    draw = ImageDraw.Draw(page)
    for i, path in enumerate(files):
        with Image.open(path) as picture:
            picture = picture.convert("RGBA")
            w, h = picture.size
            scale = min(1.0, cell / max(w, h))
            thumb = picture.resize((max(1, round(w * scale)), max(1, round(h * scale))), Image.LANCZOS)
        x0 = PAD + (i % cols) * (cell + PAD)
        y0 = PAD + (i // cols) * (cell + label + PAD)
        tile = checker(thumb.width, thumb.height)
        tile.alpha_composite(thumb)
        page.alpha_composite(tile, (x0 + (cell - thumb.width) // 2, y0 + (cell - thumb.height) // 2))
        name = os.path.basename(path)
        draw.text((x0, y0 + cell + 2), name, font=font, fill=(255, 255, 255, 255))
        draw.text((x0, y0 + cell + label // 2), f"{w} x {h}", font=font, fill=(180, 186, 196, 255))
    page.convert("RGB").save(out_path, optimize=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--images", default=os.path.join(REPO, "Resources", "images"))
    parser.add_argument("--out", default=os.path.join(HERE, "previews"))
    args = parser.parse_args()
    font = ImageFont.truetype(LABEL_FONT, 14)
    os.makedirs(args.out, exist_ok=True)
    for name in sorted(os.listdir(args.images)):
        top = os.path.join(args.images, name)
        if not os.path.isdir(top):
            continue
        pngs = []
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            pngs += sorted(os.path.join(folder, f) for f in files if f.endswith(".png"))
        if not pngs:
            continue
        out = os.path.join(args.out, name + ".png")
        sheet(pngs, out, font)
        print(f"contact sheet {os.path.relpath(out, REPO)} ({len(pngs)} pictures)")


if __name__ == "__main__":
    main()
