#pragma once
// Timed input for a program that runs on a fixed clock: one command a line,
// coordinates in design units, durations in seconds.
//   wait SECONDS                  let that much game time pass
//   tap X Y                       a touch that begins and ends in one frame
//   drag X1 Y1 X2 Y2 SECONDS      a touch moved in a straight line over that time
//   shot FILE.png                 write the frame to FILE (the rest of the line) as the
//                                 commands before it left it; later ones wait a frame
//   quit                          stop after the current frame
// '#' starts a comment; blank lines are skipped. Commands run one after
// another: only wait and drag take time.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/input/Touch.h"

namespace engine {

struct InputCommand {
    enum class Kind { Wait, Tap, Drag, Shot, Quit };
    Kind kind = Kind::Wait;
    Vec2 from;
    Vec2 to;
    double seconds = 0;
    std::string file;
    int line = 0;  // 1-based line of the script
};

// Parses `text`; false on the first malformed line, with `error` naming it ("line 3: ...").
bool parseInputScript(const std::string& text, std::vector<InputCommand>& commands, std::string& error);

// Plays commands frame by frame: call beforeFrame(dt) before running each frame of dt seconds.
class InputScriptPlayer {
public:
    struct Hooks {
        std::function<void(TouchPhase phase, Vec2 designPoint)> touch;
        // Asked to write the frame about to be drawn to `file`.
        std::function<void(const std::string& file)> shot;
    };

    InputScriptPlayer(std::vector<InputCommand> commands, Hooks hooks);

    // Delivers every input that falls due by the end of the coming frame.
    void beforeFrame(double dt);
    // Whether the coming frame of `dt` would deliver a touch, without playing
    // it: a platform that must hold input for a while holds the clock instead.
    bool touchesDue(double dt) const;
    // A quit command was reached, or every command has run.
    bool isFinished() const;

private:
    void runDue(double frameEnd);

    std::vector<InputCommand> commands_;
    Hooks hooks_;
    size_t next_ = 0;
    double now_ = 0;       // start of the coming frame
    double due_ = 0;       // when the next command may start
    bool dragging_ = false;
    const InputCommand* drag_ = nullptr;
    double dragStart_ = 0;
    bool quit_ = false;
};

}  // namespace engine
