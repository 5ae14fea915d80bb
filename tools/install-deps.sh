#!/bin/sh
# Installs the Debian packages needed to build and test Contrio.
# clang and libclang-rt-14-dev (libFuzzer and the sanitizer runtimes) build
# the fuzz targets the ctest runs briefly (tests/fuzz); the game builds with g++,
# and once more with clang in the tests, which fail on any clang warning.
# As root it runs apt-get; otherwise it prints the one line to run.
set -e
PACKAGES="build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libfreetype-dev rapidjson-dev \
libcurl4-openssl-dev zlib1g-dev libdeflate-dev libsqlite3-dev libtinyxml2-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev \
libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri fonts-dejavu-core python3 appstream desktop-file-utils \
clang libclang-rt-14-dev"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
else
  echo "Missing packages. Run: sudo apt-get install -y$missing" >&2
  exit 1
fi
