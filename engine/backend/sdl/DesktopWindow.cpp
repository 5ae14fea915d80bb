/*
 * Restores and saves the window's placement and picks file names for screenshots. Loading parses
 * the saved text, tests it against the displays SDL reports and falls back to a default size when
 * either step fails. Saving goes the other way, from the open window through its frame's corner to
 * text that parseWindowPlacement reads back. Screenshot paths combine the user's pictures folder
 * with the first free number.
 */
#include "engine/base/AppIdentity.h"
#include "engine/backend/sdl/DesktopWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// How much of the window's top edge must lie on a display to grab it.
constexpr int kTitleBarHeight = 40;

std::string home() {
    const char* h = std::getenv("HOME");
    return h ? h : ".";
}

// Displays whose bounds cannot be read are left out. An SDL error gives a negative count and so an
// empty list.
std::vector<DisplayArea> connectedDisplays() {
    std::vector<DisplayArea> displays;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect area;
        if (SDL_GetDisplayUsableBounds(i, &area) == 0) displays.push_back({area.x, area.y, area.w, area.h});
    }
    return displays;
}

}  // namespace

// Each key found sets one bit of seen, so 15 means all four were present; width, for example, has
// index 2 and sets bit 4. Lines without "=" and unknown keys are skipped, but one bad number
// rejects the whole text. A repeated key takes its last value.
std::optional<WindowPlacement> parseWindowPlacement(const std::string& text) {
    std::istringstream in(text);
    WindowPlacement p;
    unsigned seen = 0;
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        int* const fields[4] = {&p.x, &p.y, &p.width, &p.height};
        const char* const names[4] = {"x", "y", "width", "height"};
        const auto known = std::find(std::begin(names), std::end(names), key);
        if (known == std::end(names)) continue;  // keys of later versions
        const char* start = line.c_str() + eq + 1;
        char* end = nullptr;
        const long value = std::strtol(start, &end, 10);
        // Rejects an empty value and trailing characters. The range keeps later sums such as x
        // plus half the width far from int overflow.
        if (end == start || *end != '\0' || value < -100000 || value > 100000) return std::nullopt;
        const auto index = std::size_t(known - std::begin(names));
        *fields[index] = int(value);
        seen |= 1u << index;
    }
    if (seen != 15 || p.width < kMinWindowWidth || p.height < kMinWindowHeight) return std::nullopt;
    return p;
}

std::string formatWindowPlacement(const WindowPlacement& p) {
    std::ostringstream out;
    out << "x=" << p.x << "\ny=" << p.y << "\nwidth=" << p.width << "\nheight=" << p.height << "\n";
    return out.str();
}

// On a 1920 by 1080 display at 0,0, a window 800 wide may have x from -400 to 1520 and y from 0 to
// 1040. One display has to pass both tests; an empty list never fits.
bool placementFitsDisplays(const WindowPlacement& p, const std::vector<DisplayArea>& displays) {
    for (const DisplayArea& d : displays) {
        const bool sizeFits = p.width <= d.width && p.height <= d.height;
        // At least half the top edge, and the title bar's height, on this display.
        const bool topOnDisplay = p.x >= d.x - p.width / 2 && p.x + p.width / 2 <= d.x + d.width && p.y >= d.y &&
                                  p.y + kTitleBarHeight <= d.y + d.height;
        if (sizeFits && topOnDisplay) return true;
    }
    return false;
}

// Shrinks the design to fit but never enlarges it. A 900 by 1800 design on a 1920 by 1000 display
// gets scale 900 / 1800 = 0.5, so 450 by 900. The minimum sizes win over both the aspect ratio and
// the 90 % limit. The position keeps its -1 defaults.
WindowPlacement defaultPlacement(const DisplayArea& display, float designWidth, float designHeight) {
    const float scale = std::min({1.0f, float(display.width) * 0.9f / designWidth, float(display.height) * 0.9f / designHeight});
    WindowPlacement p;
    p.width = std::max(kMinWindowWidth, int(designWidth * scale));
    p.height = std::max(kMinWindowHeight, int(designHeight * scale));
    return p;
}

WindowPlacement placementFromClient(int clientX, int clientY, int width, int height, int borderLeft, int borderTop) {
    return WindowPlacement{clientX - borderLeft, clientY - borderTop, width, height};
}

WindowPlacement windowPlacementOf(SDL_Window* window) {
    int x = 0, y = 0, width = 0, height = 0, top = 0, left = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
    return placementFromClient(x, y, width, height, left, top);
}

WindowPlacement loadWindowPlacement(const std::string& iniPath, float designWidth, float designHeight) {
    const std::vector<DisplayArea> displays = connectedDisplays();
    // With no display to measure, the design size stands in for one, and a saved placement is
    // dropped because it fits nothing.
    const DisplayArea primary =
        displays.empty() ? DisplayArea{0, 0, int(designWidth), int(designHeight)} : displays.front();
    std::ifstream in(iniPath);
    if (!in) return defaultPlacement(primary, designWidth, designHeight);
    std::stringstream text;
    text << in.rdbuf();
    const auto saved = parseWindowPlacement(text.str());
    if (!saved || !placementFitsDisplays(*saved, displays)) {
        log("window.ini does not fit the current displays; using the default window");
        return defaultPlacement(primary, designWidth, designHeight);
    }
    return *saved;
}

bool saveWindowPlacement(const std::string& iniPath, const WindowPlacement& p) {
    return FileUtils::getInstance()->writeStringToFile(formatWindowPlacement(p), iniPath);
}

std::string picturesFolderFrom(const char* environmentValue, const std::string& userDirs, const std::string& homeDir) {
    if (environmentValue && *environmentValue) return environmentValue;
    std::istringstream lines(userDirs);
    std::string line, folder;
    while (std::getline(lines, line)) {
        if (line.rfind("XDG_PICTURES_DIR=", 0) != 0) continue;
        // 17 is the length of "XDG_PICTURES_DIR=". With home /home/u, the value "$HOME/Art" in
        // quotes becomes /home/u/Art. If several lines match, the last one counts.
        std::string value = line.substr(17);
        value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
        if (value.rfind("$HOME", 0) == 0) value = homeDir + value.substr(5);
        folder = value;
    }
    return folder.empty() ? homeDir + "/Pictures" : folder;
}

std::string picturesFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::ifstream dirs((config && *config ? std::string(config) : home() + "/.config") + "/user-dirs.dirs");
    std::stringstream text;
    text << dirs.rdbuf();
    const std::string folder = picturesFolderFrom(std::getenv("XDG_PICTURES_DIR"), text.str(), home());
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::string nextScreenshotPath(const std::string& folder) {
    for (int n = 1;; ++n) {
        // The number is at least three digits and grows after 999. Sixteen characters hold the
        // underscore, ten digits, ".png" and the terminator.
        char number[16];
        std::snprintf(number, sizeof number, "_%03d.png", n);
        const std::string path = folder + "/" + appIdentity().tag + number;
        if (!std::filesystem::exists(path)) return path;
    }
}

}  // namespace engine
