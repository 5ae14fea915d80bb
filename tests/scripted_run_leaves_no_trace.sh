#!/bin/sh
# Scripted runs of the game write nothing into the player's data folder and
# leave no scratch folder behind: a screenshot run, and the README's script,
# which plays stage 0 to its result (where progress is written); a run that
# cannot make its scratch folder does not start.
# Usage: scripted_run_leaves_no_trace.sh PROGRAM WORK_FOLDER SCRIPT
set -e
program=$1
work=$2
script=$3
rm -rf "$work"
mkdir -p "$work/data" "$work/tmp" "$work/shots"
export XDG_DATA_HOME="$work/data" TMPDIR="$work/tmp"
"$program" --screenshot "$work/shot.png" --after 0.5
# A TMPDIR that names no folder: the run still keeps its files out of the player's.
TMPDIR="$work/missing" "$program" --screenshot "$work/shot_missing_tmp.png" --after 0.1
[ -s "$work/shot_missing_tmp.png" ] || { echo "a run with TMPDIR naming no folder wrote no screenshot" >&2; exit 1; }
# No scratch folder can be made there: the run refuses rather than use the player's folder.
if TMPDIR=/proc "$program" --screenshot "$work/shot_no_scratch.png" --after 0.1 2>/dev/null; then
  echo "a scripted run without a scratch folder ran anyway" >&2
  exit 1
fi
[ ! -e "$work/shot_no_scratch.png" ] || { echo "a scripted run without a scratch folder wrote a screenshot" >&2; exit 1; }
(cd "$work/shots" && "$program" --script "$script")
[ -s "$work/shots/result.png" ] || { echo "the script did not reach the result screen" >&2; exit 1; }
left=$(find "$work/data" "$work/tmp" -mindepth 1)
if [ -n "$left" ]; then
  echo "a scripted run left files behind: $left" >&2
  exit 1
fi
