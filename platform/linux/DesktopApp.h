#pragma once
// Runs an engine::Application in a desktop window: the SDL window with its GL
// ES context, the frame loop, input through the shared SDL event pump, and
// the background/foreground notices. With an input script (a screenshot
// request is one: wait, shot, quit) it plays on the fixed 1/60 s clock in a
// hidden window of the design size instead, launching the game while the
// window opens, then quits.
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/InputScript.h"

struct DesktopOptions {
    // The asset root searched for resources.
    std::string resourcesDir = "Resources";
    // When not empty: played on the fixed clock instead of taking the player's input.
    std::vector<engine::InputCommand> script;
    // Frames where a phone would show its ads.
    bool showAdSlots = false;
};

class DesktopApp {
public:
    explicit DesktopApp(DesktopOptions options) : options_(std::move(options)) {}
    // Runs until the window closes or the script ends; the process exit
    // status. A scripted run ends the process itself once its screenshots are
    // written (except in leak-checking builds).
    int run(engine::Application& app);

private:
    // The player's window: remembered place, real audio, wall-clock frames.
    int runPlayer(engine::Application& app);
    // The script on the fixed clock, in a scratch data folder and a hidden window.
    int runScript(engine::Application& app);

    DesktopOptions options_;
};
