#pragma once
// Runs an engine::Application in a desktop window: the SDL window with its GL
// ES context, the frame loop, input as touches in design coordinates, and the
// background/foreground notices. With a screenshot request it renders a fixed
// amount of game time in fixed 1/60 s steps, writes the frame and quits.
#include <string>

#include "engine/app/Application.h"

struct DesktopOptions {
    // The asset root searched for resources.
    std::string resourcesDir = "Resources";
    // When set: write the frame after `screenshotAfter` seconds of game time here, then quit.
    std::string screenshotPath;
    double screenshotAfter = 0.0;
};

class DesktopApp {
public:
    explicit DesktopApp(DesktopOptions options) : options_(std::move(options)) {}
    // Runs until the window closes; the process exit status.
    int run(engine::Application& app);

private:
    DesktopOptions options_;
};
