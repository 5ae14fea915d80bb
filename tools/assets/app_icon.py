"""The desktop icon of the program: the apologiser bowing behind a table of
microphones on a navy tile, drawn anew at every hicolor size so that small
sizes stay crisp. Written to platform/linux/icons/<N>x<N>/contrio.png."""

import os

import kit
import figures
from style import NAVY, APOLOGY_RED, GOLD, PAPER, INK

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
DESIGN = 512.0
OUT = os.path.join(kit.REPO, "platform", "linux", "icons")


def draw(ctx):
    """The icon at 512 x 512 in user units."""
    tile = lambda k: kit.rrect(k, 24, 24, 464, 464, 96)
    kit.shape(ctx, tile, NAVY)
    ctx.save()
    tile(ctx)
    ctx.clip()
    kit.polygon(ctx, [(196, 24), (316, 24), (420, 400), (92, 400)])
    kit.fill(ctx, PAPER, 0.14)
    ctx.restore()
    figures.apologiser(ctx, 256, 250, 2.6, "bow")
    # The table hides the figure's lower half; the microphones lean in from it.
    kit.shape(ctx, lambda k: kit.rrect(k, 72, 318, 368, 132, 18), APOLOGY_RED)
    kit.line(ctx, [(96, 348), (416, 348)], GOLD, 10)
    for x, angle in ((170, 0.35), (256, 0.0), (342, -0.35)):
        figures.microphone(ctx, x, 300, 2.2, angle)


def main():
    for size in SIZES:
        surface, ctx = kit.canvas(size, size)
        ctx.scale(size / DESIGN, size / DESIGN)
        draw(ctx)
        path = os.path.join(OUT, f"{size}x{size}", "contrio.png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        surface.flush()
        surface.write_to_png(path)
        print(os.path.relpath(path, kit.REPO))


if __name__ == "__main__":
    main()
