#!/bin/sh
# Regenerates the README's screenshots: plays readme.txt in the desktop program
# from a throw-away profile, then writes each shot here at half size in 256
# colours (python3-pil, as the asset builders). The same build gives the same files.
#   sh docs/screenshots/make.sh [PROGRAM]     PROGRAM: build/platform/linux/contrio
set -e
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../../build/platform/linux/contrio}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
/usr/bin/python3 -c "import PIL" 2>/dev/null || { echo "make.sh needs python3-pil" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A scripted run keeps a fresh profile of its own, in a scratch folder.
(cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$program" --script "$here/readme.txt")
/usr/bin/python3 - "$work" "$here" <<'PY'
import pathlib, sys
from PIL import Image
work, here = map(pathlib.Path, sys.argv[1:])
shots = sorted(work.glob("*.png"))
if not shots:
    sys.exit("make.sh: the script wrote no shots")
for shot in shots:
    image = Image.open(shot).convert("RGB")
    image = image.resize((image.width // 2, image.height // 2), Image.LANCZOS)
    image = image.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    image.save(here / shot.name, optimize=True)
    print(here / shot.name)
PY
