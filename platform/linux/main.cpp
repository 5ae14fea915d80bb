// The desktop entry point: runs the game, or with --demo the engine's
// show-case. --screenshot FILE --after SECONDS renders that much game time,
// writes the frame as PNG and quits (use SDL_VIDEODRIVER=offscreen headless).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "AppDelegate.h"
#include "DemoScene.h"
#include "DesktopApp.h"
#include "DesktopJavaSide.h"
#include "engine/base/Log.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: contrio [--demo] [--resources DIR] [--screenshot FILE [--after SECONDS]]\n"
                 "  --demo         show the engine demo instead of the game\n"
                 "  --resources    the asset folder (default: the source tree's Resources)\n"
                 "  --screenshot   render after SECONDS of game time (default 0) to FILE (PNG), then quit\n");
}

}  // namespace

int main(int argc, char** argv) {
    DesktopOptions options;
    options.resourcesDir = CONTRIO_RESOURCES_DIR;
    bool demo = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--demo") {
            demo = true;
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshotPath = argv[++i];
        } else if (arg == "--after" && hasValue) {
            char* end = nullptr;
            options.screenshotAfter = std::strtod(argv[++i], &end);
            if (*end != '\0' || options.screenshotAfter < 0) {
                usage();
                return 2;
            }
        } else if (arg == "--resources" && hasValue) {
            options.resourcesDir = argv[++i];
        } else {
            usage();
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }
    if (!std::filesystem::is_directory(options.resourcesDir)) {
        // Installed builds keep the assets next to the program.
        options.resourcesDir = (std::filesystem::path(argv[0]).parent_path() / "Resources").string();
    }

    engine::logWrite(engine::LogPriority::Debug, "main", demo ? "starting the engine demo" : "starting Contrio");
    std::unique_ptr<engine::Application> app;
    if (demo) {
        app = std::make_unique<DemoApplication>();
    } else {
        registerDesktopJavaSide();
        app = std::make_unique<AppDelegate>();
    }
    return DesktopApp(options).run(*app);
}
