// Input scripts: what parses, the error that names a bad line, and when each
// input lands on the fixed 1/60 s clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/InputScript.h"

namespace {

using engine::InputCommand;
using engine::TouchPhase;

TEST(InputScriptParse, ReadsEveryCommandAndSkipsCommentsAndBlanks) {
    std::vector<InputCommand> commands;
    std::string error;
    ASSERT_TRUE(engine::parseInputScript("# title\n\nwait 2.5\ntap 320 568  # start\ndrag 1 2 3 4 0.5\nshot a.png\nquit\n",
                                         commands, error))
        << error;
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].kind, InputCommand::Kind::Wait);
    EXPECT_DOUBLE_EQ(commands[0].seconds, 2.5);
    EXPECT_EQ(commands[1].kind, InputCommand::Kind::Tap);
    EXPECT_EQ(commands[1].from.x, 320);
    EXPECT_EQ(commands[1].line, 4);
    EXPECT_EQ(commands[2].to.y, 4);
    EXPECT_EQ(commands[3].file, "a.png");
    EXPECT_EQ(commands[4].kind, InputCommand::Kind::Quit);
}

TEST(InputScriptParse, MalformedLinesAreNamed) {
    struct Case { const char* text; const char* error; };
    for (const Case& c : std::vector<Case>{
             {"wait\n", "line 1: expected wait SECONDS (not negative)"},
             {"wait -1\n", "line 1: expected wait SECONDS (not negative)"},
             {"wait 1\ntap 3\n", "line 2: expected tap X Y"},
             {"tap 1 2 3\n", "line 1: expected tap X Y"},
             {"tap x 2\n", "line 1: expected tap X Y"},
             {"drag 1 2 3 4\n", "line 1: expected drag X1 Y1 X2 Y2 SECONDS"},
             {"shot\n", "line 1: expected shot FILE.png"},
             {"quit now\n", "line 1: expected quit"},
             {"\n\nclick 1 2\n", "line 3: unknown command 'click' (wait, tap, drag, shot, quit)"},
             {"wait nan\n", "line 1: expected wait SECONDS (not negative)"},
             {"wait 1e308\ndrag 0 0 1 1 1e308\n",
              "line 2: the script's time adds up past any finite number of seconds"},
         }) {
        std::vector<InputCommand> commands;
        std::string error;
        EXPECT_FALSE(engine::parseInputScript(c.text, commands, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Plays a script frame by frame and notes "<frame> <event>".
std::vector<std::string> play(const std::string& text, int frames) {
    std::vector<InputCommand> commands;
    std::string error;
    EXPECT_TRUE(engine::parseInputScript(text, commands, error)) << error;
    std::vector<std::string> notes;
    int frame = 0;
    engine::InputScriptPlayer player(commands, {
        [&](TouchPhase phase, engine::Vec2 p) {
            const char* name = phase == TouchPhase::Began ? "began" : phase == TouchPhase::Moved ? "moved" : "ended";
            notes.push_back(std::to_string(frame) + " " + name + " " + std::to_string(int(std::lround(p.x))));
        },
        [&](const std::string& file) { notes.push_back(std::to_string(frame) + " shot " + file); },
    });
    for (frame = 1; frame <= frames && !player.isFinished(); ++frame) player.beforeFrame(1.0 / 60);
    if (player.isFinished()) notes.push_back("finished");
    return notes;
}

TEST(InputScriptPlay, InputsLandInTheFrameThatReachesTheirTime) {
    // Frame n ends at n/60 s: a wait of 1 s puts the tap in frame 60, not 59 or 61.
    EXPECT_EQ(play("wait 1\ntap 5 5\nquit\n", 100),
              (std::vector<std::string>{"60 began 5", "60 ended 5", "finished"}));
    // A drag of 0.05 s moves in the frames it spans and ends where it was aimed.
    EXPECT_EQ(play("drag 0 0 60 0 0.05\nshot s.png\n", 10),
              (std::vector<std::string>{"1 began 0", "1 moved 20", "2 moved 40", "3 ended 60", "3 shot s.png",
                                        "finished"}));
    // A shot is taken before the commands after it, which land in the next frame; waits keep their time.
    EXPECT_EQ(play("wait 0.05\nshot a.png\ntap 7 7\nwait 0.05\nshot b.png\n", 10),
              (std::vector<std::string>{"3 shot a.png", "4 began 7", "4 ended 7", "6 shot b.png", "finished"}));
    // Quit stops the script even with commands left.
    EXPECT_EQ(play("quit\ntap 1 1\n", 5), (std::vector<std::string>{"finished"}));
}

// The frames whose touches the player would deliver, asked before each frame without playing it.
TEST(InputScriptPlay, TouchesDueTellsAheadWhichFramesDeliverATouch) {
    std::vector<engine::InputCommand> commands;
    std::string error;
    ASSERT_TRUE(engine::parseInputScript("wait 0.05\nshot a.png\ntap 1 1\ndrag 0 0 9 9 0.03\nquit\n", commands, error));
    int touches = 0;
    engine::InputScriptPlayer player(commands, {[&](TouchPhase, engine::Vec2) { ++touches; }, nullptr});
    std::string asked, delivered;
    for (int frame = 1; frame <= 9 && !player.isFinished(); ++frame) {
        const int before = touches;
        asked += player.touchesDue(1.0 / 60) ? 'T' : '.';
        player.beforeFrame(1.0 / 60);
        delivered += touches > before ? 'T' : '.';
    }
    EXPECT_EQ(asked, delivered);
    EXPECT_EQ(delivered, "...TT");  // the tap and the drag begin in frame 4, the drag ends in 5
}

}  // namespace
