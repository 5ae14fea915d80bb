#include "DesktopApp.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "AdSlotOverlay.h"
#include "DesktopJavaSide.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/backend/audio/AudioBackendFactory.h"
#include "engine/backend/gl/GLRenderDevice.h"
#include "engine/backend/sdl/DesktopWindow.h"
#include "engine/backend/sdl/SdlGLSurface.h"
#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Renderer.h"
#include "engine/text/Font.h"

namespace {

using engine::Director;
using engine::TouchPhase;
using engine::Vec2;

// A frame longer than this (a debugger stop, a dragged window) counts as this long.
constexpr double kMaxFrameSeconds = 0.25;

// Turns window events into the engine's touches and notices.
class EventPump {
public:
    EventPump(SDL_Window* window, engine::Application& app) : window_(window), app_(app) {}

    // Handles all pending events; false once the window was closed.
    bool poll() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (!handle(event)) return false;
        }
        return true;
    }
    bool inBackground() const { return background_; }
    bool screenshotRequested() { return std::exchange(screenshot_, false); }

private:
    bool handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            handleWindow(e.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touchscreens also send mouse events; their finger events count instead.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
            touch(mouseDown_ ? TouchPhase::Began : TouchPhase::Ended, windowToPixels(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touch(TouchPhase::Moved, windowToPixels(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(e.tfinger);
            break;
        case SDL_KEYDOWN:
            handleKey(e.key);
            break;
        default:
            break;
        }
        return true;
    }

    void handleWindow(const SDL_WindowEvent& w) {
        switch (w.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) enterForeground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(window_, &w, &h);
            Director::getInstance()->setFrameSize(float(w), float(h));
            break;
        }
        default:
            break;
        }
    }

    void enterBackground() {
        if (background_) return;
        background_ = true;
        // A press in progress would otherwise never end.
        if (mouseDown_ || finger_ != kNoFinger) touch(TouchPhase::Cancelled, lastPixels_);
        mouseDown_ = false;
        finger_ = kNoFinger;
        app_.applicationDidEnterBackground();
    }

    void enterForeground() {
        if (!background_) return;
        background_ = false;
        app_.applicationWillEnterForeground();
    }

    void handleFinger(const SDL_TouchFingerEvent& f) {
        // One touch at a time: the first finger down owns it until it lifts.
        if (f.type == SDL_FINGERDOWN && finger_ == kNoFinger) finger_ = f.fingerId;
        if (f.fingerId != finger_) return;
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        const Vec2 pixels(f.x * float(w), f.y * float(h));
        const TouchPhase phase = f.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                 : f.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        touch(phase, pixels);
        if (f.type == SDL_FINGERUP) finger_ = kNoFinger;
    }

    void handleKey(const SDL_KeyboardEvent& k) {
        const bool altEnter = (k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER) && (k.keysym.mod & KMOD_ALT);
        if (altEnter || k.keysym.sym == SDLK_F11) {
            if (!k.repeat) toggleFullscreen();
        } else if (k.keysym.sym == SDLK_F12 && !k.repeat) {
            screenshot_ = true;
        } else if (std::optional<engine::KeyCode> key = gameKey(k.keysym.sym); key && !k.repeat) {
            Director::getInstance()->queueKey(*key);
        }
    }

    // The keys the game acts on; digits from the main row and the keypad alike.
    static std::optional<engine::KeyCode> gameKey(SDL_Keycode sym) {
        switch (sym) {
        case SDLK_SPACE: return engine::KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return engine::KeyCode::Enter;
        case SDLK_ESCAPE: return engine::KeyCode::Escape;
        case SDLK_1:
        case SDLK_KP_1: return engine::KeyCode::Digit1;
        case SDLK_2:
        case SDLK_KP_2: return engine::KeyCode::Digit2;
        case SDLK_3:
        case SDLK_KP_3: return engine::KeyCode::Digit3;
        case SDLK_4:
        case SDLK_KP_4: return engine::KeyCode::Digit4;
        default: return std::nullopt;
        }
    }

    void toggleFullscreen() {
        const bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            engine::logWarning("fullscreen toggle failed: %s", SDL_GetError());
        }
    }

    // Window coordinates (points) to drawable pixels: they differ on HiDPI screens.
    Vec2 windowToPixels(int x, int y) const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        return Vec2(float(x) * float(dw) / float(std::max(ww, 1)), float(y) * float(dh) / float(std::max(wh, 1)));
    }

    void touch(TouchPhase phase, Vec2 pixels) {
        lastPixels_ = pixels;
        Director* director = Director::getInstance();
        director->queueTouch(phase, 0, director->convertScreenToDesign(pixels));
    }

    static constexpr SDL_FingerID kNoFinger = -1;
    SDL_Window* window_;
    engine::Application& app_;
    bool background_ = false;
    bool mouseDown_ = false;
    SDL_FingerID finger_ = kNoFinger;
    Vec2 lastPixels_;
    bool screenshot_ = false;
};

constexpr const char* kFallbackFonts[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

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
        // A TMPDIR that names no folder means /tmp, not a failed run.
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) base = "/tmp";
        std::string pattern = (base / "contrio-script-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        path_ = pattern + "/";
        return true;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Encodes and writes screenshots on a thread of its own, in the order they
// were taken, so neither the frame loop nor a scripted run's quit waits for
// each one; finish() waits for all of them.
class ScreenshotWriter {
public:
    ScreenshotWriter() = default;
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;
    ~ScreenshotWriter() { finish(); }

    void write(engine::Image frame, std::string path) {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(frame), std::move(path)});
        if (!thread_.joinable()) thread_ = std::thread([this] { drain(); });
        wake_.notify_one();
    }
    // Waits until every picture is written; false when any could not be.
    bool finish() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
            wake_.notify_one();
        }
        if (thread_.joinable()) thread_.join();
        return !failed_;
    }

private:
    struct Job {
        engine::Image frame;
        std::string path;
    };

    void drain() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            if (queue_.empty()) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            const bool written = job.frame.savePNG(job.path);
            if (written) {
                engine::log("screenshot written: %s", job.path.c_str());
            } else {
                engine::logError("screenshot could not be written: %s", job.path.c_str());
            }
            lock.lock();
            failed_ = failed_ || !written;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool closing_ = false;
    bool failed_ = false;
    std::thread thread_;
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
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetRoot(options_.resourcesDir);
    // Characters the game's font lacks come from the system's fonts, opened on first need.
    std::vector<std::string> fallbackFonts;
    for (const char* path : kFallbackFonts) {
        if (std::filesystem::exists(path)) fallbackFonts.emplace_back(path);
    }
    engine::FontCache::shared().setFallbackFonts(std::move(fallbackFonts));
    const bool scriptedRun = !options_.script.empty();
    // A scripted run keeps its store in memory (opened with its launch) and its
    // files in a folder of its own, removed at the end, so none of the player's
    // files is touched.
    ScratchFolder scratch;
    if (scriptedRun) {
        // Without one it would write into the player's data folder: refuse instead.
        if (!scratch.make()) {
            engine::logError("a scripted run needs a scratch folder and none could be made: %s", std::strerror(errno));
            return 1;
        }
        files->setWritablePath(scratch.path());
    }

    Director* director = Director::getInstance();
    const engine::GLContextAttrs attrs = app.initGLContextAttrs();
    engine::GLSurfaceOptions surface;
    surface.redBits = attrs.red, surface.greenBits = attrs.green, surface.blueBits = attrs.blue;
    surface.alphaBits = attrs.alpha, surface.depthBits = attrs.depth, surface.stencilBits = attrs.stencil;
    BackgroundLaunch launch;
    if (scriptedRun) {
        // Design size, hidden, no vsync: the picture is the same on every machine.
        surface.visible = false;
        surface.vsync = false;
        // A scripted run plays to nobody: the null backend, so the audio device is
        // neither opened nor waited for at quit.
        engine::AudioEngine::setBackend(std::make_unique<engine::NullAudioBackend>());
        // So its launch needs no SDL, and its frame is the hidden window's size:
        // the launch (the first scene and its pictures) runs while GL starts in
        // the window, which takes longer. Not sooner: beside the loading of the
        // graphics driver, which opens the window, both slow down.
        director->setFrameSize(float(surface.width), float(surface.height));
        surface.onWindowOpened = [&launch, &app] {
            launch.start([&app] {
                engine::KeyValueStore::openAt(":memory:");
                return app.applicationDidFinishLaunching();
            });
        };
    }
    auto abandon = [&] {
        if (launch.started()) {
            launch.wait();
            director->purge();
        }
        SDL_Quit();
        return 1;
    };

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::logError("no display to open a window on (%s); headless runs set SDL_VIDEODRIVER=offscreen",
                         SDL_GetError());
        return abandon();
    }
    // With no display SDL falls back to a driver without a window; a player would see nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool windowless = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (windowless && !(asked && std::strcmp(asked, driver) == 0)) {
        engine::logError("no display to open a window on; headless runs set SDL_VIDEODRIVER=offscreen");
        return abandon();
    }

    // A scripted run leaves no trace in the player's folders.
    const std::string iniPath = scriptedRun ? std::string() : files->getWritablePath() + "window.ini";
    if (!scriptedRun) {
        engine::AudioEngine::setBackend(engine::createDefaultAudioBackend());
        const engine::Size design = engine::appIdentity().designSize;
        const engine::WindowPlacement place = engine::loadWindowPlacement(iniPath, design.width, design.height);
        surface.x = place.x, surface.y = place.y, surface.width = place.width, surface.height = place.height;
    }
    auto glSurface = engine::SdlGLSurface::create(surface);
    if (!glSurface) {
        engine::logError("no window with OpenGL ES 2 could be opened (%s)", SDL_GetError());
        return abandon();
    }
    SDL_Window* window = glSurface->getWindow();
    auto device = engine::GLRenderDevice::create(std::move(glSurface));
    if (!device) {
        engine::logError("OpenGL ES 2 does not start on this display");
        return abandon();
    }
    SDL_SetWindowMinimumSize(window, engine::kMinWindowWidth, engine::kMinWindowHeight);

    // The renderer becomes the current one as it is made, which a launch in
    // progress must not see.
    const bool launchedAlready = launch.started();
    if (launchedAlready && !launch.wait()) return abandon();
    int drawableW = 0, drawableH = 0;
    SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
    if (launchedAlready && (drawableW != surface.width || drawableH != surface.height)) {
        engine::log("the hidden window draws %d x %d pixels; the launch assumed %d x %d", drawableW, drawableH,
                    surface.width, surface.height);
    }
    director->setFrameSize(float(drawableW), float(drawableH));
    director->setRenderer(std::make_unique<engine::Renderer>(std::move(device)));

    if (!launchedAlready && !app.applicationDidFinishLaunching()) {
        director->purge();
        SDL_Quit();
        return 1;
    }

    if (options_.showAdSlots) director->setOverlay(AdSlotOverlay::create(desktopAdState()));

    EventPump events(window, app);
    ScreenshotWriter screenshots;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    const double fixedStep = 1.0 / 60.0;
    engine::InputScriptPlayer script(options_.script, {
        [director](TouchPhase phase, Vec2 point) { director->queueTouch(phase, 0, point); },
        [director, &screenshots](const std::string& file) {
            director->getRenderer()->captureNextFrame(
                [file, &screenshots](engine::Image frame) { screenshots.write(std::move(frame), file); });
        },
    });
    bool firstFrame = true;

    while (!director->isEndRequested()) {
        if (!events.poll()) break;
        if (scriptedRun) {
            // Game time, not wall time: the first frame takes no time, frame N ends at N/60 s.
            const double dt = firstFrame ? 0.0 : fixedStep;
            firstFrame = false;
            script.beforeFrame(dt);
            director->mainLoop(float(dt));
            if (script.isFinished()) break;
            continue;
        }

        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::min(kMaxFrameSeconds, double(now - last) / double(frequency));
        last = now;
        if (!director->isAnimating() || events.inBackground()) {
            // Stopped loop: wait for events without spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        if (events.screenshotRequested()) {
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

    if (!scriptedRun && !(SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED))) {
        engine::WindowPlacement place;
        SDL_GetWindowPosition(window, &place.x, &place.y);
        SDL_GetWindowSize(window, &place.width, &place.height);
        engine::saveWindowPlacement(iniPath, place);
    }
#ifndef ENGINE_LEAK_CHECK
    if (scriptedRun) {
        // Nothing is left to do once the pictures are on disk and the scratch
        // folder is gone: the process's exit frees the scene, GL and the window
        // at once, sooner than taking them down piece by piece. (Leak-checking
        // builds take them down, so the checker sees a scripted run's memory.)
        const bool written = screenshots.finish();
        scratch.remove();
        std::fflush(nullptr);
        std::_Exit(written ? 0 : 1);
    }
#endif
    // The last pictures are encoded while the window and GL close.
    director->purge();
    director->setRenderer(nullptr);
    engine::AudioEngine::setBackend(nullptr);
    SDL_Quit();
    return screenshots.finish() ? 0 : 1;
}
