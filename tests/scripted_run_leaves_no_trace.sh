#!/bin/sh
# A screenshot run of the game writes nothing into the player's data folder.
# Usage: scripted_run_leaves_no_trace.sh PROGRAM WORK_FOLDER
set -e
program=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data"
XDG_DATA_HOME="$work/data" "$program" --screenshot "$work/shot.png" --after 0.5
left=$(find "$work/data" -type f)
if [ -n "$left" ]; then
  echo "a screenshot run left files in the player's data folder: $left" >&2
  exit 1
fi
