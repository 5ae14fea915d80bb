#!/bin/sh
# Fails when a file of the engine core includes an SDL or GL header.
# Only engine/backend/ talks to the platform.
engine_dir=${1:-engine}
hits=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"](SDL|GL|GLES[0-9]*|EGL|KHR)[/_.a-zA-Z0-9]*' "$engine_dir" \
  --include='*.h' --include='*.hpp' --include='*.cpp' | grep -v "^$engine_dir/backend/")
if [ -n "$hits" ]; then
  echo "The engine core includes platform headers; move this code under engine/backend/:"
  echo "$hits"
  exit 1
fi
echo "engine core include boundary: clean"
