#pragma once
// The game's application object: the search list, the view, the one-time
// set-up of analytics and ads, and the first scene.
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/base/AppIdentity.h"

class AppDelegate : public engine::Application {
public:
    // The draw states the game's screens use (engine::DrawStateKey lines), built ahead while the title shows.
    static constexpr const char* kDrawStatesFile = "draw_states.txt";

    AppDelegate() = default;
    ~AppDelegate() override = default;

    // RGBA 8-8-8-8, depth 24, stencil 8.
    engine::GLContextAttrs initGLContextAttrs() override;
    // The launch: search list, click preload, 60 fps 2D view at the design
    // size, show-all, the draw states to build ahead, initialize(), then the
    // first scene. Always true.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop; music and effects carry on as they are.
    void applicationDidEnterBackground() override;
    // Starts the frame loop again; nothing is rebuilt or reloaded.
    void applicationWillEnterForeground() override;

    // The launch opens the developer's stage downloader instead of the title,
    // fetching from `serviceAddress` (the build's stage-data address when empty).
    void startWithStageDownloader(const std::string& serviceAddress);

    // On every launch: analytics, then ads, then "already_initialize".
    void initialize();
    void setupAnalytics();
    // Creates the ad registry, registers its providers and shows the banner.
    void setupAd();

    // The game as the engine names it: window title "Contrio", log tag and data
    // folder "contrio", design size 640 x 1136 (the one place it is written;
    // the game reads it through engine::appIdentity()). The program sets it at start.
    static const engine::AppIdentity& identity();

    // The folders appended to the search list at launch, in order.
    static std::vector<std::string> getSearchFolders();

private:
    bool startWithDownloader_ = false;
    std::string downloaderAddress_;
};
