#!/bin/sh
# Scripted runs of the game write nothing into the player's data and cache
# folders (the graphics driver's shader cache included) and leave no scratch
# folder behind. Each case runs in a folder of its own, so
# ctest runs them side by side:
#   screenshot   a screenshot run
#   missing-tmp  a screenshot run with TMPDIR naming no folder still keeps its
#                files out of the player's
#   no-scratch   where no scratch folder can be made the run refuses rather
#                than use the player's folder
#   script       SCRIPT, the README's, which plays stage 0 to its result
#                (where progress is written)
# Usage: scripted_run_leaves_no_trace.sh CASE PROGRAM WORK_FOLDER [SCRIPT]
set -e
case=$1
program=$2
work=$3
script=$4
rm -rf "$work"
mkdir -p "$work/data" "$work/cache" "$work/tmp" "$work/shots"
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" TMPDIR="$work/tmp"
fail() {
  echo "$1" >&2
  exit 1
}
case $case in
  screenshot)
    "$program" --screenshot "$work/shot.png" --after 0.5
    [ -s "$work/shot.png" ] || fail "the screenshot run wrote no screenshot"
    ;;
  missing-tmp)
    TMPDIR="$work/missing" "$program" --screenshot "$work/shot.png" --after 0.1
    [ -s "$work/shot.png" ] || fail "a run with TMPDIR naming no folder wrote no screenshot"
    ;;
  no-scratch)
    if TMPDIR=/proc "$program" --screenshot "$work/shot.png" --after 0.1 2>/dev/null; then
      fail "a scripted run without a scratch folder ran anyway"
    fi
    [ ! -e "$work/shot.png" ] || fail "a scripted run without a scratch folder wrote a screenshot"
    ;;
  script)
    (cd "$work/shots" && "$program" --script "$script")
    [ -s "$work/shots/result.png" ] || fail "the script did not reach the result screen"
    ;;
  *)
    fail "unknown case: $case"
    ;;
esac
left=$(find "$work/data" "$work/cache" "$work/tmp" -mindepth 1)
[ -z "$left" ] || fail "a scripted run left files behind: $left"
