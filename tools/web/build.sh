#!/bin/sh
# Builds the web version into build-web/site/: index.html, its loader, contrio.js,
# contrio.wasm, the boot pack (what the title needs) and the rest pack, with a .gz
# copy beside each file for servers that send it compressed.
#
# The C libraries are built once from Debian's source packages into a cache that
# later runs reuse (CONTRIO_WEB_CACHE, default ~/.cache/contrio-web); a change
# to their recipe below, or another emscripten, builds a new one.
#
#   sh tools/web/build.sh            the libraries if needed, then the site
#   sh tools/web/build.sh --tests    the same, and the unit tests for node
#
# Needs `sh tools/install-deps.sh --web` (emscripten, deb-src lines, tcl).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/tools/web"
with_tests=false
case "${1:-}" in
  "") ;;
  --tests) with_tests=true ;;
  *) echo "usage: build.sh [--tests]" >&2; exit 2 ;;
esac

# Debian's emscripten runs its JavaScript tools with the first node on PATH and
# finds their modules (acorn, terser) only through NODE_PATH.
export PATH="/usr/bin:$PATH" NODE_PATH=/usr/share/nodejs
jobs=$(nproc)
cache=${CONTRIO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/contrio-web}
key=$( (emcc --version | head -n 1; sed -n '/^# --- libraries/,/^# --- end of libraries/p' "$0") | sha256sum | cut -c1-16)
sysroot="$cache/$key/sysroot"

say() { echo "web: $*"; }

# --- libraries: everything from here to the end marker is the cache's key.
# Static wasm builds of SDL2 (no threads), SDL2_mixer (mp3 by dr_mp3, ogg by
# stb_vorbis, both in its tarball), FreeType, SQLite, tinyxml2, zlib, libdeflate
# and GoogleTest, installed into one prefix with pkg-config files for each.
build_libraries() {
  work="$cache/$key.partial"
  rm -rf "$work" && mkdir -p "$work/src" "$cache/sources"
  prefix="$work/sysroot"
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
  # apt checked each file's hash against the signed index; dpkg-source need not check signatures again.
  (cd "$cache/sources" && apt-get source --download-only -qq libsdl2 libsdl2-mixer freetype sqlite3 tinyxml2 zlib libdeflate) \
    || { echo "web: apt-get source failed: run sh tools/install-deps.sh --web (it adds the deb-src lines)" >&2; exit 1; }
  for dsc in "$cache/sources"/*.dsc; do
    (cd "$work/src" && dpkg-source -x --no-check "$dsc" > /dev/null 2>&1)
  done
  src() { find "$work/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }
  log="$work/logs" && mkdir -p "$log"
  with_cmake() { # NAME SOURCE [ARGS...]
    name=$1 source=$2 && shift 2
    emcmake cmake -S "$source" -B "$work/build/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" > "$log/$name.txt" 2>&1 \
      && cmake --build "$work/build/$name" -j"$jobs" >> "$log/$name.txt" 2>&1 \
      && cmake --install "$work/build/$name" >> "$log/$name.txt" 2>&1 \
      || { echo "web: $name failed, see $log/$name.txt" >&2; tail -n 20 "$log/$name.txt" >&2; exit 1; }
    say "built $name"
  }
  # zlib's CMake file wants a Windows resource the Debian tarball leaves out; its configure builds it.
  (cd "$(src zlib)" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" && emmake make -j"$jobs" libz.a \
    && emmake make install) > "$log/zlib.txt" 2>&1 || { echo "web: zlib failed, see $log/zlib.txt" >&2; exit 1; }
  say "built zlib"
  # libdeflate's own Makefile, the static library only.
  (cd "$(src libdeflate)" && emmake make -j"$jobs" CC=emcc AR=emar CFLAGS=-O2 libdeflate.a) > "$log/libdeflate.txt" 2>&1 \
    || { echo "web: libdeflate failed, see $log/libdeflate.txt" >&2; exit 1; }
  cp "$(src libdeflate)/libdeflate.a" "$prefix/lib/" && cp "$(src libdeflate)/libdeflate.h" "$prefix/include/"
  pc libdeflate "" "-L\${prefix}/lib -ldeflate" 1.14
  say "built libdeflate"
  with_cmake freetype "$(src freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$prefix"
  with_cmake tinyxml2 "$(src tinyxml2)" -Dtinyxml2_BUILD_TESTING=OFF
  with_cmake sdl2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
  with_cmake sdl2_mixer "$(src libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  pc SDL2_mixer sdl2 "-L\${prefix}/lib -lSDL2_mixer" 2.6.2 "-I\${prefix}/include/SDL2"
  # SQLite's Debian source is the full tree: its configure (on the host, with tclsh) generates the amalgamation.
  mkdir -p "$work/build/sqlite"
  (cd "$work/build/sqlite" && "$(src sqlite3)/configure" --disable-tcl && make sqlite3.c \
    && emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE \
         -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 -c sqlite3.c -o sqlite3.o \
    && emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$prefix/include/") > "$log/sqlite.txt" 2>&1 \
    || { echo "web: sqlite failed, see $log/sqlite.txt" >&2; exit 1; }
  pc sqlite3 "" "-L\${prefix}/lib -lsqlite3" 3.40.1
  say "built sqlite"
  # GoogleTest from the source Debian's googletest package installs.
  with_cmake gtest /usr/src/googletest -Dgtest_disable_pthreads=ON
  # Header-only pieces: RapidJSON, stb, libcurl's headers. EGL and GLES are emscripten's own (WebGL).
  cp -r /usr/include/rapidjson /usr/include/stb /usr/include/x86_64-linux-gnu/curl "$prefix/include/"
  pc RapidJSON "" "" 1.1.0
  pc libcurl "" "" 7.88.1
  pc egl "" "" 1.5
  pc glesv2 "" "" 2.0
  rm -rf "$cache/$key" && mkdir -p "$cache/$key" && mv "$prefix" "$sysroot"
  # The .pc files name the prefix they were built in: point them at the final one.
  sed -i "s#$prefix#$sysroot#g" "$sysroot"/lib/pkgconfig/*.pc "$sysroot"/lib/cmake/*/*.cmake
  rm -rf "$work"
  say "libraries ready in $sysroot"
}
# pc NAME REQUIRES LIBS VERSION [CFLAGS]: a pkg-config file in the prefix being built.
pc() {
  printf 'prefix=%s\nName: %s\nDescription: %s for wasm\nVersion: %s\nRequires: %s\nLibs: %s\nCflags: %s\n' \
    "$prefix" "$1" "$1" "$4" "$2" "$3" "${5:-"-I\${prefix}/include"}" > "$prefix/lib/pkgconfig/$1.pc"
}
# --- end of libraries

if [ -f "$sysroot/lib/libSDL2.a" ] && [ -f "$sysroot/lib/libgtest.a" ]; then
  say "libraries from the cache: $sysroot"
else
  start=$(date +%s)
  build_libraries
  say "libraries took $(($(date +%s) - start)) s"
fi

# The game, configured by the preset; its C++ finds the libraries in the sysroot.
export CONTRIO_WEB_SYSROOT="$sysroot"
build="$root/build-web"
mkdir -p "$build"
(cd "$root" && cmake --preset web -DCONTRIO_BUILD_TESTS="$(if $with_tests; then echo ON; else echo OFF; fi)") > "$build/configure.txt" 2>&1 \
  || { tail -n 30 "$build/configure.txt" >&2; exit 1; }
targets=contrio
$with_tests && targets="$targets contrio_tests"
# shellcheck disable=SC2086
cmake --build "$build" -j"$jobs" --target $targets > "$build/build.txt" 2>&1 || { grep -E 'error|Error' "$build/build.txt" | head -n 30 >&2; exit 1; }
say "built $targets"

# The site. Assets go in two packs mounted at /Resources: the boot pack holds
# what the title needs, so the first frame waits for little; the rest loads after it.
site="$build/site"
packs="$build/packs"
rm -rf "$site" "$packs" && mkdir -p "$site" "$packs/boot" "$packs/rest"
cp "$build/platform/web/contrio.js" "$build/platform/web/contrio.wasm" "$here/site/index.html" "$here/site/loader.js" "$site/"
(cd "$root" && find Resources -type f) | sort > "$packs/all.txt"
grep -v '^#' "$here/boot-files.txt" | sort > "$packs/boot.txt"
missing=$(comm -13 "$packs/all.txt" "$packs/boot.txt")
[ -z "$missing" ] || { echo "web: boot-files.txt names files that are not in Resources/: $missing" >&2; exit 1; }
comm -23 "$packs/all.txt" "$packs/boot.txt" > "$packs/rest.txt"
for pack in boot rest; do
  while read -r file; do
    mkdir -p "$packs/$pack/$(dirname "$file")" && cp "$root/$file" "$packs/$pack/$file"
  done < "$packs/$pack.txt"
  # The packager's data and index; its own loader is not used (loader.js fetches with progress and retries).
  python3 /usr/share/emscripten/tools/file_packager.py "$site/$pack.data" --preload "$packs/$pack/Resources@/Resources" \
    --separate-metadata --js-output="$packs/$pack.js" > "$packs/$pack.txt.log" 2>&1 || { cat "$packs/$pack.txt.log" >&2; exit 1; }
  mv "$packs/$pack.js.metadata" "$site/$pack.json"
done
# Compressed copies for the server to send to browsers that take gzip.
for file in "$site"/*; do gzip -9 -n -k -f "$file"; done
say "site ready in $site"
for file in contrio.wasm contrio.js boot.data rest.data; do
  printf 'web:   %-12s %8d bytes, %8d gzipped\n' "$file" "$(wc -c < "$site/$file")" "$(wc -c < "$site/$file.gz")"
done
