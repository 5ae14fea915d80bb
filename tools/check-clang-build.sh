#!/bin/sh
# Builds everything with clang, warnings as errors, in a folder of its own, so
# code that only GCC accepts quietly is caught. Exit status: 0 clean, 1 a
# warning or an error (the log's first lines are shown), 77 skipped because
# clang is not installed.
# Usage: check-clang-build.sh SOURCE_DIR BUILD_DIR
set -eu
source=$1
build=$2
if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "clang build skipped: clang is not installed (Debian: apt-get install clang)"
  exit 77
fi
mkdir -p "$build"
# Build type None (no optimisation, no debug information): clang's warnings
# come from its front end, and the build takes two thirds of the time.
if ! { cmake -S "$source" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None \
         -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCONTRIO_BUILD_BENCH=ON -DCONTRIO_BUILD_TESTS=ON &&
       cmake --build "$build" -j "$(nproc)"; } > "$build/build.log" 2>&1; then
  grep -m 20 -E 'warning:|error:' "$build/build.log" || tail -n 30 "$build/build.log"
  exit 1
fi
