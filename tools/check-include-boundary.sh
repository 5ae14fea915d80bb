#!/bin/sh
# Fast messages for the engine's two boundaries (the link line of engine_core,
# which has no SDL, GL or EGL, is the real guard of the first):
#  - a file of the engine core includes an SDL or GL header: only
#    engine/backend/ talks to the platform;
#  - a file of engine/ names the game: the engine knows the application only
#    through the identity the program sets at start.
# Usage: check-include-boundary.sh [ENGINE_DIR [GAME_NAME]]
engine_dir=${1:-engine}
game_name=${2:-contrio}
status=0
hits=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"](SDL|GL|GLES[0-9]*|EGL|KHR)[/_.a-zA-Z0-9]*' "$engine_dir" \
  --include='*.h' --include='*.hpp' --include='*.cpp' | grep -v "^$engine_dir/backend/")
if [ -n "$hits" ]; then
  echo "The engine core includes platform headers; move this code under engine/backend/:"
  echo "$hits"
  status=1
fi
named=$(grep -rniF "$game_name" "$engine_dir")
if [ -n "$named" ]; then
  echo "The engine names the game ($game_name); take it from engine::appIdentity() instead:"
  echo "$named"
  status=1
fi
[ $status = 0 ] && echo "engine boundaries: clean"
exit $status
