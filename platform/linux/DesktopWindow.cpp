/*
 * Chooses the window's starting place and the paths for screenshots. Loading reads key=value lines
 * and keeps them only if the whole placement passes the size and display checks; otherwise a
 * default is computed from the primary display. Saving writes the same format back. Nothing is
 * remembered between calls, so each answer reflects the displays, environment and files at that
 * moment.
 */
#include "DesktopWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// Smallest window that still shows the game legibly.
constexpr int kMinWidth = 160;
constexpr int kMinHeight = 284;

std::string home() {
    const char* h = std::getenv("HOME");
    return h ? h : ".";
}

// The size and the title bar must fit the same display. On one of 1920x1080 at 0,0, a 400 wide
// window may have x from -200 to 1720 and y from 0 to 1039. If SDL cannot count the displays the
// number is negative, the loop is skipped and the answer is false.
bool fitsSomeDisplay(const WindowPlacement& p) {
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect area;
        if (SDL_GetDisplayUsableBounds(i, &area) != 0) continue;
        const bool sizeFits = p.width <= area.w && p.height <= area.h;
        // The title bar area must be reachable to move the window back.
        const bool topInside = p.x >= area.x - p.width / 2 && p.x + p.width / 2 <= area.x + area.w &&
                               p.y >= area.y && p.y < area.y + area.h - 40;
        if (sizeFits && topInside) return true;
    }
    return false;
}

WindowPlacement defaultPlacement(float designWidth, float designHeight) {
    WindowPlacement p;
    SDL_Rect area{0, 0, int(designWidth), int(designHeight)};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) {
        area = SDL_Rect{0, 0, int(designWidth), int(designHeight)};
    }
    // At most 90% of the usable area and never enlarged: a 640x1000 design on a 1000x1000 area
    // gets a scale of 0.9, about 576x900.
    const float scale = std::min({1.0f, area.w * 0.9f / designWidth, area.h * 0.9f / designHeight});
    p.width = std::max(kMinWidth, int(designWidth * scale));
    p.height = std::max(kMinHeight, int(designHeight * scale));
    return p;
}

}  // namespace

WindowPlacement loadWindowPlacement(const std::string& iniPath, float designWidth, float designHeight) {
    std::ifstream in(iniPath);
    if (!in) return defaultPlacement(designWidth, designHeight);
    WindowPlacement p;
    bool haveX = false, haveY = false;
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        char* end = nullptr;
        const long value = std::strtol(line.c_str() + eq + 1, &end, 10);
        // With no number after the = sign, end stays at the start and the line counts as absent.
        if (end == line.c_str() + eq + 1) continue;
        if (key == "x") p.x = int(value), haveX = true;
        if (key == "y") p.y = int(value), haveY = true;
        if (key == "width") p.width = int(value);
        if (key == "height") p.height = int(value);
    }
    // The position needs its own flags because -1 is also a real coordinate; a missing size stays
    // 0 and fails the minimum.
    if (!haveX || !haveY || p.width < kMinWidth || p.height < kMinHeight || !fitsSomeDisplay(p)) {
        engine::log("window.ini does not fit the current displays; using the default window");
        return defaultPlacement(designWidth, designHeight);
    }
    return p;
}

bool saveWindowPlacement(const std::string& iniPath, const WindowPlacement& p) {
    std::ostringstream out;
    out << "x=" << p.x << "\ny=" << p.y << "\nwidth=" << p.width << "\nheight=" << p.height << "\n";
    return engine::FileUtils::getInstance()->writeStringToFile(out.str(), iniPath);
}

std::string picturesFolder() {
    std::string folder;
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) {
        folder = env;
    } else {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        std::ifstream dirs((config && *config ? std::string(config) : home() + "/.config") + "/user-dirs.dirs");
        std::string line;
        while (std::getline(dirs, line)) {
            if (line.rfind("XDG_PICTURES_DIR=", 0) != 0) continue;
            std::string value = line.substr(17);
            value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
            // Nothing else expands the variable here: with HOME=/home/u, $HOME/Shots becomes
            // /home/u/Shots.
            if (value.rfind("$HOME", 0) == 0) value = home() + value.substr(5);
            folder = value;
        }
    }
    if (folder.empty()) folder = home() + "/Pictures";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

// Fills gaps: with 001 and 003 present it gives 002, and past 999 the number just grows a digit.
// The name is not reserved, so a second call before the file is written returns the same one.
std::string nextScreenshotPath(const std::string& folder) {
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "contrio_%03d.png", n);
        const std::string path = folder + "/" + name;
        if (!std::filesystem::exists(path)) return path;
    }
}
