"""Drawing kit shared by the UI picture builders: canvases, outlined shapes,
captions set in the game's font, buttons and a few flat icons.

Coordinates are cairo's: origin top left, y down, in design pixels.
Every shape is filled, then outlined in INK; buttons and cards sit on a flat
drop shadow. Text is drawn from the font's own outlines (not a system text
renderer), so the same font file gives the same pixels on every machine.
"""

import math
import os

import cairo
from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTCollection, TTFont

import ink
import style
from ink import canvas, circle, ellipse, mix, star
from ink import poly as polygon
from style import INK, PAPER, OUTLINE, CORNER, SHADOW_OFFSET, SHADOW_ALPHA

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
IMAGES = os.path.join(REPO, "Resources", "images")

# Glyphs the game font lacks come from the two fonts it is built from, so a
# caption drawn before the font is rebuilt already has its final design.
FALLBACK_LATIN = "/usr/share/fonts/opentype/mplus/Mplus1-Bold.otf"
FALLBACK_HAN = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
FALLBACK_HAN_FAMILY = "Noto Sans CJK SC"


def lighter(c, t=0.35):
    return mix(c, PAPER, t)


def darker(c, t=0.25):
    return mix(c, INK, t)


# ---------------------------------------------------------------- canvases

_written = []
_captions = []
_dry = False


def dry_run():
    """From now on save() writes nothing; texts are still collected."""
    global _dry
    _dry = True


def captions():
    """Every text drawn so far, once each, in order of first use."""
    return list(dict.fromkeys(_captions))


def save(surface, folder, name):
    """Writes the canvas to Resources/images/<folder>/<name>."""
    if _dry:
        return None
    out_dir = os.path.join(IMAGES, folder)
    os.makedirs(out_dir, exist_ok=True)
    path = os.path.join(out_dir, name)
    surface.flush()
    surface.write_to_png(path)
    _written.append(os.path.relpath(path, REPO))
    return path


def written():
    """Repo-relative paths of every picture saved so far, in order."""
    return list(_written)


# ---------------------------------------------------------------- paths

def rrect(ctx, x, y, w, h, r=CORNER):
    """Adds a rounded rectangle with top-left (x, y); UI corners default to CORNER."""
    ink.rrect(ctx, x, y, w, h, r)


def burst(ctx, cx, cy, r_out, r_in, spikes=12, turn=0.0):
    star(ctx, cx, cy, r_out, r_in, spikes, turn)


# ---------------------------------------------------------------- painting

def fill(ctx, colour, alpha=1.0, preserve=False):
    ctx.set_source_rgba(*colour, alpha)
    if preserve:
        ctx.fill_preserve()
    else:
        ctx.fill()


def stroke(ctx, colour=INK, width=OUTLINE, alpha=1.0, preserve=False):
    ctx.set_source_rgba(*colour, alpha)
    ctx.set_line_width(width)
    if preserve:
        ctx.stroke_preserve()
    else:
        ctx.stroke()


def shape(ctx, path, colour, outline=OUTLINE, shadow=False, shadow_offset=SHADOW_OFFSET):
    """Fills path(ctx) with colour and outlines it in INK; optional flat shadow."""
    if shadow:
        ctx.save()
        ctx.translate(0, shadow_offset)
        path(ctx)
        fill(ctx, INK, SHADOW_ALPHA)
        ctx.restore()
    path(ctx)
    fill(ctx, colour, preserve=True)
    if outline:
        stroke(ctx, INK, outline)
    else:
        ctx.new_path()


def line(ctx, points, colour=INK, width=OUTLINE, alpha=1.0):
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    stroke(ctx, colour, width, alpha)


# ---------------------------------------------------------------- text

class _CairoPen(BasePen):
    """Draws font outlines into a cairo path, scaled and flipped to y down."""

    def __init__(self, glyph_set, ctx, x, y, scale):
        super().__init__(glyph_set)
        self.ctx, self.x, self.y, self.k = ctx, x, y, scale

    def _p(self, pt):
        return self.x + pt[0] * self.k, self.y - pt[1] * self.k

    def _moveTo(self, pt):
        self.ctx.move_to(*self._p(pt))

    def _lineTo(self, pt):
        self.ctx.line_to(*self._p(pt))

    def _curveToOne(self, p1, p2, p3):
        self.ctx.curve_to(*self._p(p1), *self._p(p2), *self._p(p3))

    def _qCurveToOne(self, p1, p2):
        p0 = self._getCurrentPoint()
        c1 = (p0[0] + 2 / 3 * (p1[0] - p0[0]), p0[1] + 2 / 3 * (p1[1] - p0[1]))
        c2 = (p2[0] + 2 / 3 * (p1[0] - p2[0]), p2[1] + 2 / 3 * (p1[1] - p2[1]))
        self._curveToOne(c1, c2, p2)

    def _closePath(self):
        self.ctx.close_path()


class _Face:
    def __init__(self, font):
        self.font = font
        self.cmap = font.getBestCmap()
        self.glyphs = font.getGlyphSet()
        self.upem = font["head"].unitsPerEm
        self.hmtx = font["hmtx"]


def _load_han_fallback():
    for font in TTCollection(FALLBACK_HAN).fonts:
        names = {n.toUnicode() for n in font["name"].names if n.nameID == 1}
        if FALLBACK_HAN_FAMILY in names:
            return font
    raise SystemExit(f"kit.py: {FALLBACK_HAN_FAMILY} not found in {FALLBACK_HAN}")


class TextSetter:
    """Lays out and draws text in the game font, per glyph falling back to
    the fonts the game font is built from."""

    def __init__(self):
        self.faces = []
        game = os.path.join(REPO, style.FONT_FILE)
        if os.path.isfile(game):
            self.faces.append(_Face(TTFont(game)))
        self.faces.append(_Face(TTFont(FALLBACK_LATIN)))
        self.faces.append(_Face(_load_han_fallback()))
        self.missing = set()

    def _glyph(self, ch):
        for face in self.faces:
            name = face.cmap.get(ord(ch))
            if name is not None:
                if face is not self.faces[0]:
                    self.missing.add(ch)
                return face, name
        raise SystemExit(f"kit.py: no font has the character {ch!r}")

    def width(self, text, size):
        total = 0.0
        for ch in text:
            face, name = self._glyph(ch)
            total += face.hmtx[name][0] * size / face.upem
        return total

    def path(self, ctx, text, size, x, y, align="center", line_height=None):
        """Adds text to the path. (x, y) is the anchor: horizontally by align
        ("left", "center", "right"), vertically the middle of the text block.
        Lines are split at newlines."""
        lines = text.split("\n")
        lh = line_height or size * 1.25
        top = y - lh * len(lines) / 2
        for i, text_line in enumerate(lines):
            w = self.width(text_line, size)
            if align == "center":
                pen_x = x - w / 2
            elif align == "right":
                pen_x = x - w
            else:
                pen_x = x
            # The em box runs from 880 above to 120 below the baseline: centre it in the line.
            baseline = top + lh * i + lh / 2 + size * 0.38
            for ch in text_line:
                face, name = self._glyph(ch)
                k = size / face.upem
                face.glyphs[name].draw(_CairoPen(face.glyphs, ctx, pen_x, baseline, k))
                pen_x += face.hmtx[name][0] * k


_setter = None


def setter():
    global _setter
    if _setter is None:
        _setter = TextSetter()
    return _setter


def text(ctx, s, size, x, y, colour=PAPER, outline=INK, outline_width=None,
         align="center", line_height=None, shadow=False):
    """Draws s centred on (x, y) in the game font: an INK rim, then the fill."""
    ts = setter()
    _captions.append(s)
    if outline_width is None:
        outline_width = max(3.0, size * 0.16)
    if shadow:
        # Drawn opaque into a group, then laid down once at the shadow's alpha,
        # so the rim and the fill do not darken where they overlap.
        ctx.save()
        ctx.push_group()
        ctx.translate(0, max(2.0, size * 0.08))
        ts.path(ctx, s, size, x, y, align, line_height)
        if outline:
            stroke(ctx, INK, outline_width * 2, preserve=True)
        fill(ctx, INK)
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(SHADOW_ALPHA)
        ctx.restore()
    ts.path(ctx, s, size, x, y, align, line_height)
    if outline:
        stroke(ctx, outline, outline_width * 2, preserve=True)
    fill(ctx, colour)


def fit_size(s, size, max_width):
    """The largest size up to size at which every line of s fits max_width."""
    widest = max(setter().width(line, size) for line in s.split("\n"))
    return size if widest <= max_width else size * max_width / widest


# ---------------------------------------------------------------- icons
# Each icon is drawn centred on (cx, cy) and about s pixels across.

def icon_share(ctx, cx, cy, s, colour=PAPER):
    r = s * 0.14
    a, b, c = (cx - s * 0.28, cy), (cx + s * 0.26, cy - s * 0.3), (cx + s * 0.26, cy + s * 0.3)
    for p in (b, c):
        line(ctx, [a, p], INK, s * 0.16)
        line(ctx, [a, p], colour, s * 0.07)
    for p in (a, b, c):
        shape(ctx, lambda k, p=p: circle(k, p[0], p[1], r), colour, OUTLINE * 0.8)


def icon_speaker(ctx, cx, cy, s, on, colour=PAPER):
    body = [(cx - s * 0.42, cy - s * 0.14), (cx - s * 0.2, cy - s * 0.14), (cx + s * 0.06, cy - s * 0.38),
            (cx + s * 0.06, cy + s * 0.38), (cx - s * 0.2, cy + s * 0.14), (cx - s * 0.42, cy + s * 0.14)]
    shape(ctx, lambda k: polygon(k, body), colour, OUTLINE * 0.8)
    if on:
        for i, r in enumerate((s * 0.2, s * 0.36)):
            ctx.new_sub_path()
            ctx.arc(cx + s * 0.08, cy, r, -0.9, 0.9)
            stroke(ctx, INK, s * 0.14)
            ctx.arc(cx + s * 0.08, cy, r, -0.9, 0.9)
            stroke(ctx, colour, s * 0.06)
    else:
        for d in (1, -1):
            pts = [(cx + s * 0.18, cy - s * 0.16 * d), (cx + s * 0.44, cy + s * 0.16 * d)]
            line(ctx, pts, INK, s * 0.15)
        for d in (1, -1):
            pts = [(cx + s * 0.18, cy - s * 0.16 * d), (cx + s * 0.44, cy + s * 0.16 * d)]
            line(ctx, pts, style.APOLOGY_RED, s * 0.07)


def icon_question(ctx, cx, cy, s, colour=PAPER):
    text(ctx, "?", s * 0.95, cx, cy, colour, INK, s * 0.09)


def icon_home(ctx, cx, cy, s, colour=PAPER):
    roof = [(cx, cy - s * 0.42), (cx + s * 0.44, cy - s * 0.02), (cx + s * 0.3, cy - s * 0.02),
            (cx + s * 0.3, cy + s * 0.38), (cx - s * 0.3, cy + s * 0.38), (cx - s * 0.3, cy - s * 0.02),
            (cx - s * 0.44, cy - s * 0.02)]
    shape(ctx, lambda k: polygon(k, roof), colour, OUTLINE * 0.9)
    shape(ctx, lambda k: rrect(k, cx - s * 0.09, cy + s * 0.1, s * 0.18, s * 0.28, s * 0.05),
          style.APOLOGY_RED, OUTLINE * 0.7)


def icon_trophy(ctx, cx, cy, s, colour=style.GOLD):
    for d in (-1, 1):
        ctx.new_sub_path()
        ctx.arc(cx + d * s * 0.27, cy - s * 0.16, s * 0.14, 0, 2 * math.pi)
        stroke(ctx, INK, s * 0.12)
        ctx.arc(cx + d * s * 0.27, cy - s * 0.16, s * 0.14, 0, 2 * math.pi)
        stroke(ctx, colour, s * 0.05)

    def cup(k):
        k.move_to(cx - s * 0.3, cy - s * 0.38)
        k.line_to(cx + s * 0.3, cy - s * 0.38)
        k.curve_to(cx + s * 0.3, cy + s * 0.02, cx + s * 0.12, cy + s * 0.1, cx + s * 0.06, cy + s * 0.12)
        k.line_to(cx + s * 0.06, cy + s * 0.22)
        k.line_to(cx + s * 0.2, cy + s * 0.22)
        k.line_to(cx + s * 0.2, cy + s * 0.38)
        k.line_to(cx - s * 0.2, cy + s * 0.38)
        k.line_to(cx - s * 0.2, cy + s * 0.22)
        k.line_to(cx - s * 0.06, cy + s * 0.22)
        k.line_to(cx - s * 0.06, cy + s * 0.12)
        k.curve_to(cx - s * 0.12, cy + s * 0.1, cx - s * 0.3, cy + s * 0.02, cx - s * 0.3, cy - s * 0.38)
        k.close_path()
    shape(ctx, cup, colour, OUTLINE * 0.9)
    shape(ctx, lambda k: star(k, cx, cy - s * 0.16, s * 0.12, s * 0.05), PAPER, OUTLINE * 0.5)


def icon_play(ctx, cx, cy, s, colour=PAPER):
    tri = [(cx - s * 0.28, cy - s * 0.36), (cx + s * 0.38, cy), (cx - s * 0.28, cy + s * 0.36)]
    ctx.save()
    polygon(ctx, tri)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    fill(ctx, colour, preserve=True)
    stroke(ctx, INK, OUTLINE)
    ctx.restore()


def icon_back(ctx, cx, cy, s, colour=PAPER):
    pts = [(cx - s * 0.42, cy), (cx - s * 0.02, cy - s * 0.36), (cx - s * 0.02, cy - s * 0.14),
           (cx + s * 0.4, cy - s * 0.14), (cx + s * 0.4, cy + s * 0.14), (cx - s * 0.02, cy + s * 0.14),
           (cx - s * 0.02, cy + s * 0.36)]
    shape(ctx, lambda k: polygon(k, pts), colour, OUTLINE * 0.9)


def icon_retry(ctx, cx, cy, s, colour=PAPER):
    r = s * 0.3
    for width, col in ((s * 0.22, INK), (s * 0.12, colour)):
        ctx.new_sub_path()
        ctx.arc(cx, cy, r, -math.pi * 0.35, math.pi * 1.45)
        stroke(ctx, col, width)
    a = -math.pi * 0.35
    tip = (cx + r * math.cos(a), cy + r * math.sin(a))
    head = [(tip[0] - s * 0.2, tip[1] - s * 0.2), (tip[0] + s * 0.2, tip[1] - s * 0.02),
            (tip[0] - s * 0.06, tip[1] + s * 0.2)]
    shape(ctx, lambda k: polygon(k, head), colour, OUTLINE * 0.8)


def icon_pause(ctx, cx, cy, s, colour=PAPER):
    for d in (-1, 1):
        shape(ctx, lambda k, d=d: rrect(k, cx + d * s * 0.17 - s * 0.1, cy - s * 0.32, s * 0.2, s * 0.64, s * 0.06),
              colour, OUTLINE * 0.9)


def icon_cross(ctx, cx, cy, s, colour=PAPER):
    for d in (1, -1):
        line(ctx, [(cx - s * 0.3, cy - s * 0.3 * d), (cx + s * 0.3, cy + s * 0.3 * d)], INK, s * 0.3)
    for d in (1, -1):
        line(ctx, [(cx - s * 0.3, cy - s * 0.3 * d), (cx + s * 0.3, cy + s * 0.3 * d)], colour, s * 0.16)


def icon_check(ctx, cx, cy, s, colour=PAPER):
    pts = [(cx - s * 0.34, cy), (cx - s * 0.08, cy + s * 0.26), (cx + s * 0.36, cy - s * 0.26)]
    line(ctx, pts, INK, s * 0.3)
    line(ctx, pts, colour, s * 0.16)


def icon_flag(ctx, cx, cy, s, colour=PAPER):
    line(ctx, [(cx - s * 0.28, cy + s * 0.42), (cx - s * 0.28, cy - s * 0.4)], INK, s * 0.14)

    def cloth(k):
        k.move_to(cx - s * 0.26, cy - s * 0.38)
        k.curve_to(cx, cy - s * 0.5, cx + s * 0.14, cy - s * 0.26, cx + s * 0.4, cy - s * 0.36)
        k.line_to(cx + s * 0.4, cy + s * 0.04)
        k.curve_to(cx + s * 0.14, cy + s * 0.14, cx, cy - s * 0.1, cx - s * 0.26, cy + s * 0.02)
        k.close_path()
    shape(ctx, cloth, colour, OUTLINE * 0.8)


def icon_footprint(ctx, cx, cy, s, colour=INK):
    """One shoe print: sole and heel, tilted."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(0.35)
    ellipse(ctx, 0, -s * 0.12, s * 0.2, s * 0.28)
    fill(ctx, colour)
    ellipse(ctx, 0, s * 0.3, s * 0.15, s * 0.14)
    fill(ctx, colour)
    ctx.restore()


def icon_lock(ctx, cx, cy, s, colour=style.ASH):
    ctx.new_sub_path()
    ctx.arc(cx, cy - s * 0.08, s * 0.2, math.pi, 0)
    stroke(ctx, INK, s * 0.17)
    ctx.arc(cx, cy - s * 0.08, s * 0.2, math.pi, 0)
    stroke(ctx, darker(colour, 0.2), s * 0.08)
    shape(ctx, lambda k: rrect(k, cx - s * 0.32, cy - s * 0.08, s * 0.64, s * 0.48, s * 0.1), colour, OUTLINE * 0.8)
    circle(ctx, cx, cy + s * 0.12, s * 0.06)
    fill(ctx, INK)
    line(ctx, [(cx, cy + s * 0.14), (cx, cy + s * 0.26)], INK, s * 0.06)


def icon_heart(ctx, cx, cy, s, colour=style.APOLOGY_RED):
    def heart(k):
        k.move_to(cx, cy + s * 0.42)
        k.curve_to(cx - s * 0.1, cy + s * 0.3, cx - s * 0.5, cy + s * 0.06, cx - s * 0.48, cy - s * 0.16)
        k.curve_to(cx - s * 0.46, cy - s * 0.44, cx - s * 0.08, cy - s * 0.5, cx, cy - s * 0.22)
        k.curve_to(cx + s * 0.08, cy - s * 0.5, cx + s * 0.46, cy - s * 0.44, cx + s * 0.48, cy - s * 0.16)
        k.curve_to(cx + s * 0.5, cy + s * 0.06, cx + s * 0.1, cy + s * 0.3, cx, cy + s * 0.42)
        k.close_path()
    shape(ctx, heart, colour)
    ellipse(ctx, cx - s * 0.24, cy - s * 0.2, s * 0.09, s * 0.06)
    fill(ctx, PAPER, 0.8)


def icon_microphone(ctx, cx, cy, s, colour=style.ASH):
    line(ctx, [(cx, cy + s * 0.1), (cx, cy + s * 0.45)], INK, s * 0.16)
    line(ctx, [(cx, cy + s * 0.1), (cx, cy + s * 0.45)], darker(colour, 0.3), s * 0.07)
    shape(ctx, lambda k: ellipse(k, cx, cy - s * 0.16, s * 0.2, s * 0.28), colour, OUTLINE * 0.8)
    for i in range(3):
        y = cy - s * 0.3 + i * s * 0.12
        line(ctx, [(cx - s * 0.12, y), (cx + s * 0.12, y)], darker(colour, 0.35), s * 0.03)


# ---------------------------------------------------------------- buttons

def button_body(ctx, x, y, w, h, colour, radius=CORNER):
    """A button plate with top-left (x, y) whose shadow falls below it."""
    shape(ctx, lambda k: rrect(k, x, y, w, h, radius), colour, shadow=True)
    inset = OUTLINE * 1.5
    rrect(ctx, x + inset, y + inset, w - 2 * inset, (h - 2 * inset) * 0.45, max(0.0, radius - inset))
    fill(ctx, PAPER, 0.22)


def button(folder, name, w, h, colour, caption, icon=None, caption_size=None):
    """A rectangular button picture w x h: plate, optional icon, caption.
    The plate leaves room for its outline and shadow inside the canvas."""
    surface, ctx = canvas(w, h)
    m = OUTLINE / 2 + 1
    bw, bh = w - 2 * m, h - 2 * m - SHADOW_OFFSET
    button_body(ctx, m, m, bw, bh, colour)
    cy = m + bh / 2
    size = caption_size or bh * 0.46
    if icon:
        isz = bh * 0.56
        tw = setter().width(caption, size)
        gap = isz * 0.25
        total = isz + gap + tw
        if total > bw - 2 * CORNER:
            size = size * (bw - 2 * CORNER - isz - gap) / tw
            tw = setter().width(caption, size)
            total = isz + gap + tw
        x0 = w / 2 - total / 2
        icon(ctx, x0 + isz / 2, cy, isz)
        text(ctx, caption, size, x0 + isz + gap + tw / 2, cy)
    else:
        size = fit_size(caption, size, bw - 2 * CORNER)
        text(ctx, caption, size, w / 2, cy)
    return save(surface, folder, name)


def round_button(folder, name, d, colour, caption, icon):
    """A round button d x d: disc, icon in the upper part, caption below it."""
    surface, ctx = canvas(d, d)
    r = (d - OUTLINE - 2 - SHADOW_OFFSET) / 2
    cx, cy = d / 2, OUTLINE / 2 + 1 + r
    shape(ctx, lambda k: circle(k, cx, cy, r), colour, shadow=True)
    ctx.save()
    ellipse(ctx, cx, cy - r * 0.45, r * 0.7, r * 0.38)
    fill(ctx, PAPER, 0.2)
    ctx.restore()
    if caption:
        icon(ctx, cx, cy - r * 0.2, r * 0.9)
        size = fit_size(caption, r * 0.42, r * 1.5)
        text(ctx, caption, size, cx, cy + r * 0.5)
    else:
        icon(ctx, cx, cy, r * 1.1)
    return save(surface, folder, name)
