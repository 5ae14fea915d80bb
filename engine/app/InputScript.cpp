/*
 * Turns script text into a list of commands and plays that list against a frame clock. The parser
 * checks each line completely before storing it, so the player works with finite, non-negative
 * durations. The player keeps the time its next command is due apart from the frame time, and
 * commands start from that due time, so frame lengths do not stretch the script. Before each frame
 * it runs what falls due by the frame's end and reports touches and shots through the hooks.
 */
#include "engine/app/InputScript.h"

#include <cctype>
#include <cmath>
#include <sstream>

namespace engine {

namespace {

// Frame ends are sums of 1/60 s steps; a command due at 1.0 s must not slip a frame by rounding.
constexpr double kTimeSlack = 1e-6;

// Stops at the first word that is missing, not a number or not finite; values read before it stay
// written, so the result must be checked.
bool readNumbers(std::istringstream& words, double* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!(words >> values[i]) || !std::isfinite(values[i])) return false;
    }
    return true;
}

// Tries to read one more word, so "tap 1 2 3" is refused rather than losing its third number.
bool atEnd(std::istringstream& words) {
    std::string rest;
    return !(words >> rest);
}

}  // namespace

// On failure `commands` still holds the lines parsed before the bad one, so callers must go by the
// return value. `error` is written only on failure.
bool parseInputScript(const std::string& text, std::vector<InputCommand>& commands, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    commands.clear();
    // Each time is finite, but their sum may not be: a script that never ends is refused.
    double totalSeconds = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        // The comment is cut before anything is parsed, so a shot's file name cannot contain '#'.
        // A line left blank is skipped below but still counts in the line number.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb)) continue;
        InputCommand command;
        command.line = number;
        double v[5] = {};
        bool ok = false;
        const char* expected = "";
        if (verb == "wait") {
            command.kind = InputCommand::Kind::Wait;
            ok = readNumbers(words, v, 1) && v[0] >= 0 && atEnd(words);
            command.seconds = v[0];
            expected = "wait SECONDS (not negative)";
        } else if (verb == "tap") {
            command.kind = InputCommand::Kind::Tap;
            ok = readNumbers(words, v, 2) && atEnd(words);
            command.from = command.to = Vec2(float(v[0]), float(v[1]));
            expected = "tap X Y";
        } else if (verb == "drag") {
            command.kind = InputCommand::Kind::Drag;
            ok = readNumbers(words, v, 5) && v[4] >= 0 && atEnd(words);
            command.from = Vec2(float(v[0]), float(v[1]));
            command.to = Vec2(float(v[2]), float(v[3]));
            command.seconds = v[4];
            expected = "drag X1 Y1 X2 Y2 SECONDS";
        } else if (verb == "shot") {
            command.kind = InputCommand::Kind::Shot;
            // The rest of the line, so that a file name may hold blanks.
            std::getline(words >> std::ws, command.file);
            // Removes the blanks before a trailing comment, and the carriage return of a CRLF
            // line, which would otherwise become part of the name.
            while (!command.file.empty() && std::isspace(static_cast<unsigned char>(command.file.back()))) {
                command.file.pop_back();
            }
            ok = !command.file.empty();
            expected = "shot FILE.png";
        } else if (verb == "quit") {
            command.kind = InputCommand::Kind::Quit;
            ok = atEnd(words);
            expected = "quit";
        } else {
            error = "line " + std::to_string(number) + ": unknown command '" + verb +
                    "' (wait, tap, drag, shot, quit)";
            return false;
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": expected " + expected;
            return false;
        }
        totalSeconds += command.seconds;
        if (!std::isfinite(totalSeconds)) {
            error = "line " + std::to_string(number) + ": the script's time adds up past any finite number of seconds";
            return false;
        }
        commands.push_back(std::move(command));
    }
    return true;
}

InputScriptPlayer::InputScriptPlayer(std::vector<InputCommand> commands, Hooks hooks)
    : commands_(std::move(commands)), hooks_(std::move(hooks)) {}

// A drag is counted in next_ as soon as it begins, so a script ending in one is unfinished until
// its Ended phase is sent.
bool InputScriptPlayer::isFinished() const { return quit_ || (next_ >= commands_.size() && !dragging_); }

void InputScriptPlayer::beforeFrame(double dt) {
    const double frameEnd = now_ + dt;
    runDue(frameEnd);
    now_ = frameEnd;
}

// Walks ahead with a local due time, under the same slack as runDue(), and changes nothing. It
// must be asked before beforeFrame() for the same frame, because that moves now_ on. With a wait
// of 0.01 s and then a tap, a first frame of 1/60 s answers true.
bool InputScriptPlayer::touchesDue(double dt) const {
    if (dragging_) return true;
    const double frameEnd = now_ + dt;
    double due = due_;
    for (size_t i = next_; !quit_ && i < commands_.size() && due <= frameEnd + kTimeSlack; ++i) {
        switch (commands_[i].kind) {
            case InputCommand::Kind::Wait: due += commands_[i].seconds; break;
            case InputCommand::Kind::Tap:
            case InputCommand::Kind::Drag: return true;
            // runDue() also stops at a shot or quit, so touches behind one do not belong to this
            // frame.
            case InputCommand::Kind::Shot:
            case InputCommand::Kind::Quit: return false;
        }
    }
    return false;
}

void InputScriptPlayer::runDue(double frameEnd) {
    auto touch = [this](TouchPhase phase, Vec2 point) {
        if (hooks_.touch) hooks_.touch(phase, point);
    };
    while (!quit_) {
        if (dragging_) {
            const double end = dragStart_ + drag_->seconds;
            if (frameEnd + kTimeSlack < end) {
                // A drag from (0, 0) to (100, 0) over 0.5 s that started at 1.0 has t = 0.5 at
                // frame end 1.25 and moves to (50, 0). A drag of zero seconds does not get here,
                // so nothing divides by zero.
                const float t = float((frameEnd - dragStart_) / drag_->seconds);
                touch(TouchPhase::Moved, drag_->from + (drag_->to - drag_->from) * t);
                return;
            }
            touch(TouchPhase::Ended, drag_->to);
            dragging_ = false;
            // The next command counts from the drag's exact end, not the frame's, so the rest of
            // this frame is not lost to it.
            due_ = end;
            continue;
        }
        if (next_ >= commands_.size() || due_ > frameEnd + kTimeSlack) return;
        const InputCommand& command = commands_[next_++];
        switch (command.kind) {
            case InputCommand::Kind::Wait:
                // Added to the previous due time rather than to now_: two waits of 0.01 s end at
                // 0.02 s whatever the frame length.
                due_ += command.seconds;
                break;
            case InputCommand::Kind::Tap:
                touch(TouchPhase::Began, command.from);
                touch(TouchPhase::Ended, command.from);
                break;
            case InputCommand::Kind::Drag:
                touch(TouchPhase::Began, command.from);
                // The loop comes round at once, so the same frame also sends the first Moved, or
                // the Ended if the drag is that short.
                dragging_ = true;
                // Points into commands_, which must not be changed or reallocated while the drag
                // runs.
                drag_ = &command;
                dragStart_ = due_;
                break;
            case InputCommand::Kind::Shot:
                // The frame is taken as the commands before the shot left it: the rest wait for the next frame.
                if (hooks_.shot) hooks_.shot(command.file);
                return;
            case InputCommand::Kind::Quit:
                quit_ = true;
                break;
        }
    }
}

}  // namespace engine
