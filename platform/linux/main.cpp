// The desktop entry point: runs the game, or with --demo the engine's
// show-case. --script FILE plays an input script on the fixed clock;
// --screenshot FILE --after SECONDS is the script "wait SECONDS, shot FILE,
// quit" (use SDL_VIDEODRIVER=offscreen headless).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "AppDelegate.h"
#include "DemoScene.h"
#include "DesktopApp.h"
#include "DesktopJavaSide.h"
#include "DesktopLinks.h"
#include "Util/UtilSeedClock.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/KeyValueStore.h"

namespace {

// What a scripted run's seed clock reads at its start (2026-01-01).
constexpr long kScriptEpoch = 1767225600;

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: contrio [--demo] [--verbose] [--show-ad-slots] [--download-stages [URL]] [--resources DIR] [--script FILE | --screenshot FILE [--after SECONDS]]\n"
                 "  --demo         show the engine demo instead of the game\n"
                 "  --verbose      print the debug log (by default only warnings and errors)\n"
                 "  --show-ad-slots  frame where the banner, rectangle and interstitial ads would stand\n"
                 "  --download-stages [URL]  open the developer's stage downloader (URL: another stage-data service)\n"
                 "  --resources    the asset folder (default: share/contrio beside an installed program, else the source tree's Resources)\n"
                 "  --script       play the input script FILE on the fixed 1/60 s clock, then quit:\n"
                 "                 lines 'wait SECONDS', 'tap X Y', 'drag X1 Y1 X2 Y2 SECONDS',\n"
                 "                 'shot FILE.png', 'quit' (design units, origin bottom left)\n"
                 "  --screenshot   render after SECONDS of game time (default 0) to FILE (PNG), then quit\n");
}

// One line saying what is wrong with the command line, then the usage; the exit status.
int refuse(const std::string& problem) {
    std::fprintf(stderr, "contrio: %s\n", problem.c_str());
    usage(stderr);
    return 2;
}

// Why `folder` cannot be the asset root (empty when it can): a missing or
// empty one would open a black window.
std::string assetFolderProblem(const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return "no asset folder at " + folder;
    if (std::filesystem::is_empty(folder, error) || error) return "the asset folder " + folder + " holds nothing";
    return {};
}

// An installed program finds its assets beside it in share/contrio; one run
// from the build tree uses the source tree's.
std::string defaultResources() {
    std::error_code error;
    // The link names the running program whatever the current directory is; if it cannot be read,
    // the error is set and the source tree's folder is used.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed = program.parent_path() / CONTRIO_INSTALLED_RESOURCES;
        if (std::filesystem::is_directory(installed, error)) return installed.lexically_normal().string();
    }
    return CONTRIO_RESOURCES_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    engine::setAppIdentity(AppDelegate::identity());
    DesktopOptions options;
    bool resourcesGiven = false;
    bool demo = false;
    bool verbose = false;
    bool downloadStages = false;
    std::string stageService;
    std::string scriptPath;
    std::string screenshotPath;
    double screenshotAfter = 0.0;
    bool afterGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The option's value; nullptr when it is missing or empty.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return nullptr;
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--demo") {
            demo = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--show-ad-slots") {
            options.showAdSlots = true;
        } else if (arg == "--download-stages") {
            downloadStages = true;
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) stageService = argv[++i];
        } else if (arg == "--script") {
            const char* file = value();
            if (!file) return refuse("--script needs a FILE");
            scriptPath = file;
        } else if (arg == "--screenshot") {
            const char* file = value();
            if (!file) return refuse("--screenshot needs a FILE");
            screenshotPath = file;
        } else if (arg == "--after") {
            const char* seconds = value();
            char* end = nullptr;
            if (seconds) screenshotAfter = std::strtod(seconds, &end);
            if (!seconds || *end != '\0' || !(screenshotAfter >= 0) || !std::isfinite(screenshotAfter)) {
                return refuse("--after needs SECONDS, a number of 0 or more");
            }
            afterGiven = true;
        } else if (arg == "--resources") {
            const char* folder = value();
            if (!folder) return refuse("--resources needs a folder DIR");
            options.resourcesDir = folder;
            resourcesGiven = true;
        } else {
            return refuse("unknown option '" + arg + "'");
        }
    }
    if (!scriptPath.empty() && !screenshotPath.empty()) return refuse("--script and --screenshot cannot be used together");
    if (afterGiven && screenshotPath.empty()) return refuse("--after needs --screenshot");
    if (!resourcesGiven) options.resourcesDir = defaultResources();
    if (const std::string problem = assetFolderProblem(options.resourcesDir); !problem.empty()) {
        std::fprintf(stderr, "contrio: %s\n", problem.c_str());
        return 2;
    }
    std::string scriptText;
    if (!scriptPath.empty()) {
        std::ifstream in(scriptPath, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "contrio: cannot read the script %s\n", scriptPath.c_str());
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        scriptText = text.str();
    }
    std::string scriptError;
    if (!engine::parseInputScript(scriptText, options.script, scriptError)) {
        std::fprintf(stderr, "contrio: %s: %s\n", scriptPath.empty() ? "--screenshot" : scriptPath.c_str(),
                     scriptError.c_str());
        return 2;
    }
    if (!scriptPath.empty() && options.script.empty()) {
        std::fprintf(stderr, "contrio: %s: the script holds no command\n", scriptPath.c_str());
        return 2;
    }
    if (!options.script.empty() || !screenshotPath.empty()) {
        // A scripted run repeats exactly: the random generator's seed follows the game clock.
        UtilSeedClock::set([] { return kScriptEpoch + static_cast<long>(engine::Director::getInstance()->getTotalGameTime()); });
    }
    if (!screenshotPath.empty()) {
        using Kind = engine::InputCommand::Kind;
        options.script = {{Kind::Wait, {}, {}, screenshotAfter, "", 1},
                          {Kind::Shot, {}, {}, 0, screenshotPath, 2},
                          {Kind::Quit, {}, {}, 0, "", 3}};
    }

    // A player who starts the game from a terminal hears only of trouble.
    engine::setConsoleThreshold(verbose ? engine::LogPriority::Verbose : engine::LogPriority::Warn);
    engine::log("assets from %s", options.resourcesDir.c_str());

    engine::logWrite(engine::LogPriority::Debug, "main", demo ? "starting the engine demo" : "starting Contrio");
    std::unique_ptr<engine::Application> app;
    if (demo) {
        app = std::make_unique<DemoApplication>();
    } else {
        // A script that taps a share button must not open the player's browser.
        registerDesktopJavaSide(options.script.empty() ? LinkOpener(openWithDesktopOpener) : nullptr);
        auto game = std::make_unique<AppDelegate>();
        if (downloadStages) game->startWithStageDownloader(stageService);
        app = std::move(game);
    }
    const int status = DesktopApp(options).run(*app);
    // Closed here, not by the exit's destructors: after a download the HTTP
    // worker's cleanup would run once TLS is torn down and could end the process
    // before the store is closed, leaving its log files behind.
    engine::KeyValueStore::close();
    engine::HttpClient::getInstance()->shutdown();
    return status;
}
