#!/usr/bin/python3
"""Builds Resources/fonts/rounded-mplus-1m-bold.ttf, the game's one font.

Latin, kana and symbols come from M+ 1 Bold; Han characters and the
full-width Chinese punctuation come from Noto Sans CJK SC Bold, so every
ideograph has its simplified-Chinese form and a line never mixes two
designs of hanzi. Both sources share a 1000-unit em and the same vertical
metrics, so the glyphs sit on one baseline without scaling.

The font is cut down to the characters the game can show: the string
literals of the C++ sources, every string of the stage files, the
presents catalogue and the house content, the button captions list,
ASCII, full-width ASCII and common CJK punctuation. Outlines are converted
to TrueType quadratics.
Re-run it whenever text changes; the same inputs give the same bytes.

Usage: tools/assets/font.py [--repo DIR] [--out FILE]
"""

import argparse
import json
import os
import re
import shutil
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont

MPLUS_FILE = "/usr/share/fonts/opentype/mplus/Mplus1-Bold.otf"
NOTO_FILE = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
NOTO_FAMILY = "Noto Sans CJK SC"
LICENCES = {
    "LICENSE-mplus.txt": "/usr/share/doc/fonts-mplus/copyright",
    "LICENSE-noto-cjk.txt": "/usr/share/doc/fonts-noto-cjk/copyright",
}
OUT_NAME = "rounded-mplus-1m-bold.ttf"

# Family name of the build: neither source's reserved names may be reused.
FAMILY = "Contrio Rounded"
STYLE = "Bold"
VERSION = "Version 1.000"
# 2020-01-01 in seconds since 1904-01-01, so rebuilds are byte-identical.
FIXED_TIMESTAMP = 3660681600

SOURCE_DIRS = ("Classes", "engine", "platform")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".inl", ".in")
CAPTIONS = "tools/assets/captions.txt"
# The stage files and the catalogue, and the house content the computer
# platforms show in the phone's ad places.
JSON_DIRS = ("Resources/contrio", "Resources/house")

COMMON_PUNCTUATION = (
    "、。，．：；？！…—―～·・“”‘’（）《》〈〉【】「」『』〔〕［］｛｝〜〃々〇"
    "×÷±°※→←↑↓○●◎◇◆□■△▲▽▼☆★♪♡♥"
)

# Max distance in font units between a cubic and its quadratic stand-in.
CURVE_TOLERANCE = 1.0


def wants_noto(codepoint):
    """Han ideographs and Chinese punctuation take the Chinese design."""
    return (
        0x2E80 <= codepoint <= 0x2FDF      # radicals
        or 0x3000 <= codepoint <= 0x303F   # CJK symbols and punctuation
        or 0x3400 <= codepoint <= 0x4DBF   # extension A
        or 0x4E00 <= codepoint <= 0x9FFF   # unified ideographs
        or 0xF900 <= codepoint <= 0xFAFF   # compatibility ideographs
        or 0xFE30 <= codepoint <= 0xFE4F   # compatibility forms
        or 0xFF01 <= codepoint <= 0xFF60   # full-width ASCII
        or codepoint in (0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x00B7)
        or codepoint >= 0x20000            # supplementary ideographs
    )


_STRING_RE = re.compile(
    r'//[^\n]*'                                   # line comment
    r'|/\*.*?\*/'                                 # block comment
    r"|(?<![0-9])'(?:\\.|[^'\\\n])*'"             # character literal (not a digit separator, 1'000)
    r'|(?:u8|u|U|L)?R"([^()\\ ]{0,16})\((.*?)\)\1"'  # raw string
    r'|(?:u8|u|U|L)?"((?:\\.|[^"\\\n])*)"',       # ordinary string
    re.S,
)
_ESCAPE_RE = re.compile(r'\\(u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|x[0-9a-fA-F]{1,2}|[0-7]{1,3}|.)', re.S)
_SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b",
                   "f": "\f", "v": "\v", "\\": "\\", '"': '"', "'": "'", "?": "?"}


def _unescape(body):
    """Decodes a literal's escapes; byte escapes are taken as UTF-8. None when
    the bytes are not UTF-8: such a literal is binary data (a file signature),
    never text the game draws."""
    out = bytearray()
    pos = 0
    for match in _ESCAPE_RE.finditer(body):
        out += body[pos:match.start()].encode("utf-8")
        pos = match.end()
        code = match.group(1)
        if code[0] in "uU":
            out += chr(int(code[1:], 16)).encode("utf-8")
        elif code[0] == "x":
            out.append(int(code[1:], 16))
        elif code[0] in "01234567":
            out.append(int(code, 8) & 0xFF)
        else:
            out += _SIMPLE_ESCAPES.get(code, code).encode("utf-8")
    out += body[pos:].encode("utf-8")
    try:
        return out.decode("utf-8")
    except UnicodeDecodeError:
        return None


def cpp_string_literals(text):
    """Yields the decoded contents of every string literal in C++ source text."""
    for match in _STRING_RE.finditer(text):
        if match.group(2) is not None:
            yield match.group(2)
        elif match.group(3) is not None:
            text = _unescape(match.group(3))
            if text is not None:
                yield text


def json_strings(value):
    """Yields every key and string value of a parsed JSON document."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from json_strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from json_strings(item)


def collect_characters(repo):
    """Returns {character: first place it was seen} over all the game's texts."""
    found = {}

    def add(text, where):
        for ch in text:
            # Control characters lay out text; they are never drawn.
            if ord(ch) >= 0x20 and not 0x7F <= ord(ch) <= 0x9F:
                found.setdefault(ch, where)

    for sub in SOURCE_DIRS:
        root = os.path.join(repo, sub)
        for folder, dirs, files in os.walk(root):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for literal in cpp_string_literals(f.read()):
                        add(literal, os.path.relpath(path, repo))

    for json_root in (os.path.join(repo, folder) for folder in JSON_DIRS):
        if not os.path.isdir(json_root):
            continue
        for name in sorted(os.listdir(json_root)):
            if not name.endswith(".json"):
                continue
            path = os.path.join(json_root, name)
            try:
                with open(path, encoding="utf-8") as f:
                    document = json.load(f)
            except (OSError, ValueError) as error:
                sys.exit(f"font.py: cannot read {path}: {error}")
            for text in json_strings(document):
                add(text, os.path.relpath(path, repo))

    captions = os.path.join(repo, CAPTIONS)
    if os.path.isfile(captions):
        with open(captions, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if not line.startswith("#"):
                    add(line.rstrip("\n"), f"{CAPTIONS}:{number}")

    add("".join(chr(c) for c in range(0x20, 0x7F)), "ASCII")
    add("".join(chr(c) for c in range(0xFF01, 0xFF5F)), "full-width ASCII")
    add("\u3000" + COMMON_PUNCTUATION, "common punctuation")
    return found


class Source:
    """One input font: its cmap, glyph outlines and advances."""

    def __init__(self, font):
        self.font = font
        self.cmap = font.getBestCmap()
        self.glyphs = font.getGlyphSet()
        self.hmtx = font["hmtx"]


def load_sources():
    mplus = Source(TTFont(MPLUS_FILE))
    collection = TTCollection(NOTO_FILE)
    for face in collection.fonts:
        if face["name"].getDebugName(1) == NOTO_FAMILY:
            noto = Source(face)
            break
    else:
        sys.exit(f"font.py: no face '{NOTO_FAMILY}' in {NOTO_FILE}")
    for source in (mplus, noto):
        if source.font["head"].unitsPerEm != 1000:
            sys.exit("font.py: both sources must use a 1000-unit em")
    return mplus, noto


def quadratic_glyph(source, name):
    """Converts one glyph of a source to a TrueType glyph and its advance."""
    pen = TTGlyphPen(None)
    # CFF contours run counter-clockwise; TrueType wants clockwise.
    source.glyphs[name].draw(Cu2QuPen(pen, CURVE_TOLERANCE, reverse_direction=True))
    return pen.glyph(), source.hmtx[name][0]


def build(repo, out_path):
    mplus, noto = load_sources()
    characters = collect_characters(repo)

    cmap = {}
    glyphs = {}
    advances = {}
    missing = []

    glyphs[".notdef"], advances[".notdef"] = quadratic_glyph(mplus, ".notdef")
    for ch in sorted(characters, key=ord):
        codepoint = ord(ch)
        order = (noto, mplus) if wants_noto(codepoint) else (mplus, noto)
        for source in order:
            if codepoint in source.cmap:
                break
        else:
            missing.append(ch)
            continue
        name = f"uni{codepoint:04X}" if codepoint <= 0xFFFF else f"u{codepoint:05X}"
        glyphs[name], advances[name] = quadratic_glyph(source, source.cmap[codepoint])
        cmap[codepoint] = name

    order = [".notdef"] + [cmap[c] for c in sorted(cmap)]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    glyf = builder.font["glyf"]
    metrics = {}
    for name in order:
        glyph = glyf[name]
        glyph.recalcBounds(glyf)
        metrics[name] = (advances[name], getattr(glyph, "xMin", 0))
    builder.setupHorizontalMetrics(metrics)

    source_os2 = mplus.font["OS/2"]
    ascent = mplus.font["hhea"].ascent
    descent = mplus.font["hhea"].descent
    builder.setupHorizontalHeader(ascent=ascent, descent=descent)
    builder.setupNameTable({
        "copyright": "Copyright 2021 The M+ FONTS Project Authors; "
                     "Copyright 2014-2021 Adobe (http://www.adobe.com/). "
                     "Derived work under the SIL Open Font License 1.1.",
        "familyName": FAMILY,
        "styleName": STYLE,
        "uniqueFontIdentifier": f"{FAMILY} {STYLE} {VERSION}",
        "fullName": f"{FAMILY} {STYLE}",
        "version": VERSION,
        "psName": "ContrioRounded-Bold",
        "licenseDescription": "This Font Software is licensed under the SIL Open Font License, Version 1.1.",
        "licenseInfoURL": "https://openfontlicense.org",
    })
    builder.setupOS2(
        sTypoAscender=source_os2.sTypoAscender,
        sTypoDescender=source_os2.sTypoDescender,
        sTypoLineGap=source_os2.sTypoLineGap,
        usWinAscent=source_os2.usWinAscent,
        usWinDescent=source_os2.usWinDescent,
        sxHeight=getattr(source_os2, "sxHeight", 0),
        sCapHeight=getattr(source_os2, "sCapHeight", 0),
        usWeightClass=700,
        fsSelection=0x20,      # bold
        achVendID="NONE",
        fsType=0,              # installable, as the OFL allows
    )
    builder.setupPost()
    builder.setupMaxp()
    builder.setupHead(unitsPerEm=1000, created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP,
                      macStyle=0x1)
    builder.font["head"].fontRevision = 1.0
    builder.font.recalcTimestamp = False

    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    temporary = out_path + ".tmp"
    builder.save(temporary)
    os.replace(temporary, out_path)
    for name, source_path in LICENCES.items():
        shutil.copyfile(source_path, os.path.join(os.path.dirname(out_path), name))
    return characters, cmap, missing


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repo", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--out", default=None)
    args = parser.parse_args()
    out_path = args.out or os.path.join(args.repo, "Resources", "fonts", OUT_NAME)

    characters, cmap, missing = build(args.repo, out_path)
    print(f"font.py: {len(cmap)} characters into {os.path.relpath(out_path, args.repo)}")
    for ch in missing:
        print(f"font.py: no glyph in either source for U+{ord(ch):04X} {ch!r} "
              f"(from {characters[ch]})", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
