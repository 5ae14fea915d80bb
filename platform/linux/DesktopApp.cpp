#include "DesktopApp.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "DesktopJavaSide.h"
#include "HouseRectangle.h"
#include "StandInPhone.h"
#include "ScreenshotWriter.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/backend/audio/AudioBackendFactory.h"
#include "engine/backend/gl/GLRenderDevice.h"
#include "engine/backend/sdl/DesktopWindow.h"
#include "engine/backend/sdl/SdlEventPump.h"
#include "engine/backend/sdl/SdlGLSurface.h"
#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Renderer.h"
#include "engine/text/Font.h"

namespace {

using engine::Director;

// A frame longer than this (a debugger stop, a dragged window) counts as this long.
constexpr double kMaxFrameSeconds = 0.25;

constexpr const char* kFallbackFonts[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

void toggleFullscreen(SDL_Window* window) {
    const bool fullscreen = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine::logWarning("fullscreen toggle failed: %s", SDL_GetError());
    }
}

// The desktop's own keys: Alt+Enter and F11 toggle fullscreen, F12 asks for a screenshot.
bool handleDesktopKey(const SDL_KeyboardEvent& key, SDL_Window* window, bool& screenshotRequested) {
    const SDL_Keycode sym = key.keysym.sym;
    const bool altEnter = (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT);
    if (altEnter || sym == SDLK_F11) {
        if (!key.repeat) toggleFullscreen(window);
        return true;
    }
    if (sym == SDLK_F12) {
        if (!key.repeat) screenshotRequested = true;
        return true;
    }
    return false;
}

// SDL video on a driver that shows a window, or on the windowless one the
// caller asked for by name; false (and one error line) otherwise.
bool startVideo() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::logError("no display to open a window on (%s); headless runs set SDL_VIDEODRIVER=offscreen",
                         SDL_GetError());
        return false;
    }
    // With no display SDL falls back to a driver without a window; a player would see nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool windowless = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (windowless && !(asked && std::strcmp(asked, driver) == 0)) {
        engine::logError("no display to open a window on; headless runs set SDL_VIDEODRIVER=offscreen");
        return false;
    }
    return true;
}

engine::GLSurfaceOptions surfaceOptions(const engine::GLContextAttrs& attrs) {
    engine::GLSurfaceOptions surface;
    surface.redBits = attrs.red, surface.greenBits = attrs.green, surface.blueBits = attrs.blue;
    surface.alphaBits = attrs.alpha, surface.depthBits = attrs.depth, surface.stencilBits = attrs.stencil;
    return surface;
}

struct GameWindow {
    SDL_Window* window = nullptr;
    std::unique_ptr<engine::GLRenderDevice> device;
};

// The window and its GL ES 2 device; nothing (and one error line) when either fails.
std::optional<GameWindow> openGameWindow(const engine::GLSurfaceOptions& options) {
    auto surface = engine::SdlGLSurface::create(options);
    if (!surface) {
        engine::logError("no window with OpenGL ES 2 could be opened (%s)", SDL_GetError());
        return std::nullopt;
    }
    SDL_Window* window = surface->getWindow();
    auto device = engine::GLRenderDevice::create(std::move(surface));
    if (!device) {
        engine::logError("OpenGL ES 2 does not start on this display");
        return std::nullopt;
    }
    return GameWindow{window, std::move(device)};
}

// The director draws into the window from now on, at its drawable size.
void installRenderer(GameWindow& opened) {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(opened.window, &width, &height);
    Director* director = Director::getInstance();
    director->setFrameSize(float(width), float(height));
    director->setRenderer(std::make_unique<engine::Renderer>(std::move(opened.device)));
}

// A temporary folder (with a trailing '/') that is removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() = default;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() { remove(); }
    void remove() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
        path_.clear();
    }
    bool make() {
        const std::string made = engine::makeTemporaryFolder("contrio-script");
        if (made.empty()) return false;
        path_ = made + "/";
        return true;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The application's launch on a second thread, while the calling thread
// starts GL. Only for a launch that touches nothing the calling thread does
// meanwhile (SDL, the renderer): a scripted run's.
class BackgroundLaunch {
public:
    BackgroundLaunch() = default;
    BackgroundLaunch(const BackgroundLaunch&) = delete;
    BackgroundLaunch& operator=(const BackgroundLaunch&) = delete;
    ~BackgroundLaunch() { wait(); }

    // Runs `launch` (true when the application launched) on the second thread.
    void start(std::function<bool()> launch) {
        started_ = true;
        thread_ = std::thread([this, launch = std::move(launch)] { launched_ = launch(); });
    }
    bool started() const { return started_; }
    // Waits for the launch; whether it succeeded.
    bool wait() {
        if (thread_.joinable()) thread_.join();
        return launched_;
    }

private:
    std::thread thread_;
    bool started_ = false;
    bool launched_ = false;
};

}  // namespace

int DesktopApp::run(engine::Application& app) {
    engine::FileUtils::getInstance()->setAssetRoot(options_.resourcesDir);
    // Characters the game's font lacks come from the system's fonts, opened on first need.
    std::vector<std::string> fallbackFonts;
    for (const char* path : kFallbackFonts) {
        if (std::filesystem::exists(path)) fallbackFonts.emplace_back(path);
    }
    engine::FontCache::shared().setFallbackFonts(std::move(fallbackFonts));
    return options_.script.empty() ? runPlayer(app) : runScript(app);
}

int DesktopApp::runPlayer(engine::Application& app) {
    if (!startVideo()) {
        SDL_Quit();
        return 1;
    }
    engine::AudioEngine::setBackend(engine::createDefaultAudioBackend());
    const std::string iniPath = engine::FileUtils::getInstance()->getWritablePath() + "window.ini";
    const engine::Size design = engine::appIdentity().designSize;
    const engine::WindowPlacement place = engine::loadWindowPlacement(iniPath, design.width, design.height);
    engine::GLSurfaceOptions surface = surfaceOptions(app.initGLContextAttrs());
    surface.x = place.x, surface.y = place.y, surface.width = place.width, surface.height = place.height;
    std::optional<GameWindow> opened = openGameWindow(surface);
    if (!opened) {
        SDL_Quit();
        return 1;
    }
    SDL_Window* window = opened->window;
    SDL_SetWindowMinimumSize(window, engine::kMinWindowWidth, engine::kMinWindowHeight);
    Director* director = Director::getInstance();
    installRenderer(*opened);
    useStandInPhoneScreen();
    if (!app.applicationDidFinishLaunching()) {
        director->purge();
        director->setRenderer(nullptr);
        SDL_Quit();
        return 1;
    }
    installStandInOverlay(options_.showAdSlots);

    bool screenshotRequested = false;
    engine::SdlEventPumpOptions pumpOptions;
    pumpOptions.platformKey = [window, &screenshotRequested](const SDL_KeyboardEvent& key) {
        return handleDesktopKey(key, window, screenshotRequested);
    };
    engine::SdlEventPump events(window, app, std::move(pumpOptions));
    ScreenshotWriter screenshots;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!director->isEndRequested() && events.poll()) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::min(kMaxFrameSeconds, double(now - last) / double(frequency));
        last = now;
        if (!director->isAnimating() || events.inBackground()) {
            // Stopped loop: wait for events without spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        if (std::exchange(screenshotRequested, false)) {
            const std::string path = engine::nextScreenshotPath(engine::picturesFolder());
            director->getRenderer()->captureNextFrame(
                [path, &screenshots](engine::Image frame) { screenshots.write(std::move(frame), path); });
        }
        director->mainLoop(float(dt));

        // Cap the rate when vsync is off or the display runs faster than the game.
        const double interval = director->getAnimationInterval();
        const double spent = double(SDL_GetPerformanceCounter() - now) / double(frequency);
        if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000.0));
    }

    if (!(SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED))) {
        engine::saveWindowPlacement(iniPath, engine::windowPlacementOf(window));
    }
    // The last pictures are encoded while the window and GL close.
    director->purge();
    director->setRenderer(nullptr);
    engine::AudioEngine::setBackend(nullptr);
    SDL_Quit();
    return screenshots.finish() ? 0 : 1;
}

int DesktopApp::runScript(engine::Application& app) {
    // The store lives in memory (opened with the launch) and the files in a
    // folder of its own, removed at the end, so none of the player's files is
    // touched. Without that folder it would write into the player's: refuse.
    ScratchFolder scratch;
    if (!scratch.make()) {
        engine::logError("a scripted run needs a scratch folder and none could be made: %s", std::strerror(errno));
        return 1;
    }
    engine::FileUtils::getInstance()->setWritablePath(scratch.path());
    // Mesa keeps compiled shaders in the user's cache folder; this run's go to
    // the scratch folder with the rest (set before the graphics driver loads).
    setenv("MESA_SHADER_CACHE_DIR", (scratch.path() + "shader-cache").c_str(), 1);
    // It plays to nobody: the null backend, so the audio device is neither
    // opened nor waited for at quit.
    engine::AudioEngine::setBackend(std::make_unique<engine::NullAudioBackend>());

    // Design size, hidden, no vsync: the picture is the same on every machine.
    engine::GLSurfaceOptions surface = surfaceOptions(app.initGLContextAttrs());
    surface.visible = false;
    surface.vsync = false;
    // So the launch needs no SDL and its frame is the hidden window's size, it
    // (the first scene and its pictures) runs while GL starts in the window,
    // which takes longer. Not sooner: beside the loading of the graphics
    // driver, which opens the window, both slow down.
    Director* director = Director::getInstance();
    director->setFrameSize(float(surface.width), float(surface.height));
    useStandInPhoneScreen();
    BackgroundLaunch launch;
    surface.onWindowOpened = [&launch, &app] {
        launch.start([&app] {
            engine::KeyValueStore::openAt(":memory:");
            return app.applicationDidFinishLaunching();
        });
    };
    auto abandon = [&] {
        if (launch.started()) {
            launch.wait();
            director->purge();
        }
        SDL_Quit();
        return 1;
    };
    if (!startVideo()) return abandon();
    std::optional<GameWindow> opened = openGameWindow(surface);
    if (!opened) return abandon();
    // The renderer becomes the current one as it is made, which the launch must not see.
    if (!launch.wait()) return abandon();
    installRenderer(*opened);
    const engine::Size frame = director->getFrameSize();
    if (int(frame.width) != surface.width || int(frame.height) != surface.height) {
        engine::log("the hidden window draws %d x %d pixels; the launch assumed %d x %d", int(frame.width),
                    int(frame.height), surface.width, surface.height);
    }
    installStandInOverlay(options_.showAdSlots);

    engine::SdlEventPump events(opened->window, app);
    ScreenshotWriter screenshots;
    engine::InputScriptPlayer script(options_.script, {
        [director](engine::TouchPhase phase, engine::Vec2 point) { director->queueTouch(phase, 0, point); },
        [director, &screenshots](const std::string& file) {
            director->getRenderer()->captureNextFrame(
                [file, &screenshots](engine::Image frame) { screenshots.write(std::move(frame), file); });
        },
    });
    // Game time, not wall time: the first frame takes no time, frame N ends at N/60 s.
    const double fixedStep = 1.0 / 60.0;
    double dt = 0.0;
    while (!director->isEndRequested() && events.poll()) {
        script.beforeFrame(dt);
        director->mainLoop(float(dt));
        if (script.isFinished()) break;
        dt = fixedStep;
    }

#ifndef ENGINE_LEAK_CHECK
    // Nothing is left to do once the pictures are on disk and the scratch
    // folder is gone: the process's exit frees the scene, GL and the window at
    // once, sooner than taking them down piece by piece. (Leak-checking builds
    // take them down, so the checker sees a scripted run's memory.)
    const bool written = screenshots.finish();
    scratch.remove();
    std::fflush(nullptr);
    std::_Exit(written ? 0 : 1);
#else
    director->purge();
    director->setRenderer(nullptr);
    engine::AudioEngine::setBackend(nullptr);
    SDL_Quit();
    return screenshots.finish() ? 0 : 1;
#endif
}
