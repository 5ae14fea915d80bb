#pragma once
// A whole session as a player meets it: the longest frames while the README's
// input script plays in a window on GL, peak memory over every autoplay run
// on the GL device against the peak after its first stage, and the most draws
// of a stage-list frame late in that session against its first visit.
#include <string>

namespace bench {

// `--frame-times SCRIPT` plays SCRIPT in a window of the design size on GL
// (whatever display SDL finds) and prints one line per frame: milliseconds,
// whether it was a scene's first frame, and that scene. The exit status; -1
// for any other command line.
int runFrameTimeMode(int argc, char** argv);

// Runs the session measurements (`self` is this program) and prints their table.
void printSessionTable(const std::string& self);

}  // namespace bench
