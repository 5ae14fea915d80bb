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
run tools/assets/contact_sheet.py
