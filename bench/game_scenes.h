#pragma once
// The game's own screens in the render benchmark: the play scene with a line,
// with the answer cards and with the crazy reaction, the stage list
// scrolling, the detail card's opening window and the jump-zoom transitions,
// each beside a floor of its own (the quads one of its frames sent to the
// device, submitted again by one node with no scene graph or actions).
#include <string>

namespace bench {

// Handles the game-scene modes of the benchmark program; -1 when `argv` is
// none of them, else the exit code:
//   --scene NAME [--frames N]   N frames of a game scene or its floor (callgrind)
//   --game-memory NAME          peak memory and texture bytes of one game scene
//   --game-table                the game-scene table and the start-up comparison only
//   --draws NAME [--after-table]  what one frame of a game scene sends to the device,
//                               built alone or after the scenes the table measures before it
int runGameSceneMode(int argc, char** argv);

// Instructions, draw calls, quads and allocations per frame of every game
// scene and its floor, as ratios to the empty scene and to the floors, with
// peak memory against the decoded bytes of the textures in use.
void printGameSceneTable(const std::string& self);

}  // namespace bench
