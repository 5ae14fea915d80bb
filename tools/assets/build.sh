#!/bin/sh
# Regenerates every asset of the game into Resources/, then the contact
# sheets into tools/assets/previews/. Run from anywhere; same inputs give
# byte-identical files.
#
# Order: the captions the UI pictures set are listed first, so the game font
# is built with their characters; every picture builder then draws with the
# fresh font. Builders that are not in the tree yet are skipped.
set -e
cd "$(dirname "$0")/../.."
PYTHON="${PYTHON:-/usr/bin/python3}"
# Every shipped picture ends recompressed, so a build without it would differ.
command -v optipng >/dev/null || { echo "build.sh needs optipng (Debian package optipng)" >&2; exit 1; }

run() {
  echo "== $*"
  "$PYTHON" "$@"
}

optional() {
  if [ -f "$1" ]; then
    run "$@"
  else
    echo "== skipped $1 (not in the tree)"
  fi
}

run tools/assets/ui.py --captions
optional tools/assets/font.py
run tools/assets/ui.py
optional tools/assets/cast.py
optional tools/assets/sets.py
optional tools/assets/presents.py
optional tools/assets/sound.py
optional tools/assets/app_icon.py
# Lossless recompression of every picture the game ships: about a quarter
# smaller, the same pixels. optipng's output depends on its input alone, so
# the same inputs still give byte-identical files.
echo "== optipng -o2"
find Resources platform/linux/icons -name '*.png' -print0 | xargs -0 -r -P "$(nproc)" -n 8 optipng -quiet -o2 -strip all
run tools/assets/contact_sheet.py
