#pragma once
// The desktop conveniences around the game window: where it was last placed
// (window.ini in the writable folder, checked against the current displays)
// and where F12 screenshots go (the user's pictures folder).
#include <string>

struct WindowPlacement {
    int x = -1;  // -1: centred
    int y = -1;
    int width = 0;
    int height = 0;
};

// The remembered place if it still fits a connected display, else a size
// that fits the primary display at the design aspect ratio, centred.
WindowPlacement loadWindowPlacement(const std::string& iniPath, float designWidth, float designHeight);
// Writes the place atomically; false on failure.
bool saveWindowPlacement(const std::string& iniPath, const WindowPlacement& placement);
// XDG_PICTURES_DIR (environment or ~/.config/user-dirs.dirs), else ~/Pictures; created if missing.
std::string picturesFolder();
// The first "contrio_NNN.png" in `folder` that does not exist yet.
std::string nextScreenshotPath(const std::string& folder);
