#!/bin/sh
# Installs the build into a throw-away prefix, validates the desktop entry
# and the AppStream metadata, and starts the installed program headless: it
# must find its assets in the prefix without options.
set -e
build="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml
desktop-file-validate "$prefix"/share/applications/*.desktop
for size in 16 24 32 48 64 128 256 512; do
  ls "$prefix/share/icons/hicolor/${size}x${size}/apps/"*.png >/dev/null
done
# The player's folders stay inside the throw-away home.
HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" "$prefix/bin/contrio" --verbose \
  --screenshot "$tmp/shot.png" --after 0.5 >"$tmp/log" 2>&1 || { cat "$tmp/log"; exit 1; }
grep -q "assets from $prefix/share/contrio" "$tmp/log" || { echo "the installed program did not use its assets"; cat "$tmp/log"; exit 1; }
test -s "$tmp/shot.png"
echo "installed and started from $prefix"
