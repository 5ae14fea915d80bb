#pragma once
// The desktop conveniences around the game window: where it was last placed
// (window.ini in the writable folder, checked against the current displays)
// and where F12 screenshots go (the user's pictures folder). The pure parts
// take their inputs as arguments so they can be checked without a display.
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

struct WindowPlacement {
    int x = -1;  // -1: centred
    int y = -1;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlacement&) const = default;
};

// A display's usable area in screen coordinates.
struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The smallest window that still shows the game legibly.
inline constexpr int kMinWindowWidth = 160;
inline constexpr int kMinWindowHeight = 284;

// window.ini's text ("x=", "y=", "width=", "height=" lines); nothing when a key is missing or bad.
std::optional<WindowPlacement> parseWindowPlacement(const std::string& text);
std::string formatWindowPlacement(const WindowPlacement& placement);
// Whether the window is no larger than some display and its title bar lies on it.
bool placementFitsDisplays(const WindowPlacement& placement, const std::vector<DisplayArea>& displays);
// The design aspect ratio at up to 90 % of the display, centred.
WindowPlacement defaultPlacement(const DisplayArea& display, float designWidth, float designHeight);

// The place to remember for a window whose client area lies at `clientX`,
// `clientY` under a frame `borderLeft` wide and `borderTop` high: the frame's
// corner, which is what a new window's position places.
WindowPlacement placementFromClient(int clientX, int clientY, int width, int height, int borderLeft, int borderTop);
// The same for an open window (no frame counted where the window manager reports none).
WindowPlacement windowPlacementOf(SDL_Window* window);

// The remembered place if it still fits a connected display, else the default for the first display.
WindowPlacement loadWindowPlacement(const std::string& iniPath, float designWidth, float designHeight);
// Writes the place atomically; false on failure.
bool saveWindowPlacement(const std::string& iniPath, const WindowPlacement& placement);

// XDG_PICTURES_DIR (`environmentValue`, else the line in `userDirs`, the text
// of user-dirs.dirs, with $HOME expanded), else `home`/Pictures.
std::string picturesFolderFrom(const char* environmentValue, const std::string& userDirs, const std::string& home);
// The same for this user; the folder is created if missing.
std::string picturesFolder();
// The first "<tag>_NNN.png" (the application's tag) in `folder` that does not exist yet.
std::string nextScreenshotPath(const std::string& folder);

}  // namespace engine
