#!/bin/sh
# Builds the fuzz targets with clang in a folder of their own and runs each
# for a set time on its committed corpus; the inputs it finds stay in the
# build folder (corpus/<target>), crashes go to crashes/<target>/.
#
#   tests/fuzz/run.sh [--build-only | --no-build] BUILD_DIR [SECONDS [TARGET...]]
#
# TARGET is a fuzz_<TARGET>.cpp here (default: all of them); SECONDS defaults
# to 60 per target. Exit status: 0 clean, 1 a target crashed or the build
# failed, 77 skipped because clang or its libFuzzer runtime is missing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
mode=all
case "${1:-}" in
  --build-only) mode=build; shift ;;
  --no-build) mode=run; shift ;;
esac
[ $# -ge 1 ] || { sed -n '2,11p' "$0"; exit 2; }
build=$1
seconds=${2:-60}
[ $# -ge 2 ] && shift 2 || shift $#
targets=${*:-$(cd "$here" && ls fuzz_*.cpp | grep -v fuzz_support | sed 's/^fuzz_//; s/\.cpp$//')}

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzzing skipped: clang is not installed (Debian: apt-get install clang libclang-rt-14-dev)"
  exit 77
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
  echo "fuzzing skipped: clang has no libFuzzer runtime (Debian: apt-get install libclang-rt-14-dev)"
  exit 77
fi

if [ "$mode" != run ]; then
  mkdir -p "$build"
  if ! { cmake -S "$here" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
           -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build "$build" -j "$(nproc)"; } > "$build/build.log" 2>&1; then
    tail -n 30 "$build/build.log"
    echo "the fuzz targets do not build; the whole log is $build/build.log"
    exit 1
  fi
fi
[ "$mode" = build ] && exit 0

status=0
for target in $targets; do
  mkdir -p "$build/corpus/$target" "$build/crashes/$target"
  log="$build/$target.log"
  if "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$build/crashes/$target/" "$build/corpus/$target" "$here/corpus/$target" > "$log" 2>&1; then
    echo "fuzz_$target: $(grep -E '^Done' "$log" || echo 'no summary'), nothing found"
  else
    grep -E 'ERROR|SUMMARY|runtime error' "$log" | head -n 5
    echo "fuzz_$target found a fault: see $log and $build/crashes/$target/"
    status=1
  fi
done
exit $status
