// The desktop window's remembered place and the screenshot folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/backend/sdl/DesktopWindow.h"
#include "support/platform_fixtures.h"

namespace engine {
namespace {

TEST(RenderDesktop, RememberedPlaceReadsBackWhatWasWritten) {
    const WindowPlacement place{120, 80, 389, 691};
    EXPECT_EQ(parseWindowPlacement(formatWindowPlacement(place)), place);
    // Keys it does not know are skipped.
    EXPECT_EQ(parseWindowPlacement("x=1\ny=2\nwidth=400\nheight=700\nmaximised=yes\n"), (WindowPlacement{1, 2, 400, 700}));
}

TEST(RenderDesktop, DamagedOrTinyPlacesAreRejected) {
    const char* cases[] = {
        "",                                      // empty file
        "x=1\ny=2\nwidth=400\n",                 // a key missing
        "x=1\ny=two\nwidth=400\nheight=700\n",   // not a number
        "x=1\ny=2\nwidth=40\nheight=700\n",      // narrower than the smallest window
        "x=1\ny=2\nwidth=400\nheight=9999999\n", // absurd
    };
    for (const char* text : cases) EXPECT_FALSE(parseWindowPlacement(text).has_value()) << text;
}

TEST(RenderDesktop, PlaceMustStillFitAConnectedDisplay) {
    const std::vector<DisplayArea> displays = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1000}};
    struct Case {
        WindowPlacement place;
        bool fits;
    };
    const Case cases[] = {
        {{100, 50, 500, 900}, true},     // on the first display
        {{2000, 20, 500, 900}, true},    // on the second
        {{3500, 20, 500, 900}, false},   // the second display is gone from under it
        {{100, -30, 500, 900}, false},   // title bar above the screen
        {{100, 50, 500, 1100}, false},   // taller than any display
        {{-200, 50, 500, 900}, true},    // half off the left edge can still be grabbed
    };
    for (const Case& c : cases) EXPECT_EQ(placementFitsDisplays(c.place, displays), c.fits) << c.place.x;
    EXPECT_FALSE(placementFitsDisplays({100, 50, 500, 900}, {}));
}

TEST(RenderDesktop, DefaultWindowKeepsTheDesignShapeOnSmallDisplays) {
    const WindowPlacement small = defaultPlacement({0, 0, 1366, 728}, 640, 1136);
    EXPECT_LE(small.height, 728);
    EXPECT_NEAR(float(small.width) / float(small.height), 640.0f / 1136.0f, 0.01f);
    EXPECT_EQ(small.x, -1);  // centred
    const WindowPlacement large = defaultPlacement({0, 0, 3840, 2100}, 640, 1136);
    EXPECT_EQ(large.width, 640);
    EXPECT_EQ(large.height, 1136);
}

TEST(RenderDesktop, RememberedPlaceIsTheFramesCornerThatANewWindowTakes) {
    // A window manager put the frame at (100, 50); the client area sits under
    // its 4-pixel side and 30-pixel title bar. Saving the client's corner
    // would move the window down by the title bar at every launch.
    EXPECT_EQ(placementFromClient(104, 80, 400, 700, 4, 30), (WindowPlacement{100, 50, 400, 700}));
    EXPECT_EQ(placementFromClient(104, 80, 400, 700, 0, 0), (WindowPlacement{104, 80, 400, 700}));
}

TEST(RenderDesktop, PicturesFolderFollowsTheUsersSetting) {
    EXPECT_EQ(picturesFolderFrom("/data/shots", "", "/home/u"), "/data/shots");
    EXPECT_EQ(picturesFolderFrom(nullptr, "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u"), "/home/u/Bilder");
    EXPECT_EQ(picturesFolderFrom("", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/u"), "/home/u/Pictures");
}

TEST(RenderDesktop, ScreenshotsAreNumberedWithoutOverwriting) {
    const testsupport::ScopedTempDir dir;
    const std::filesystem::path folder = dir.path() + "shots";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(nextScreenshotPath(folder.string()), (folder / "contrio_001.png").string());
    std::ofstream(folder / "contrio_001.png") << "x";
    EXPECT_EQ(nextScreenshotPath(folder.string()), (folder / "contrio_002.png").string());
}

}  // namespace
}  // namespace engine
