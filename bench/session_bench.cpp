// Frame times: the program runs itself with --frame-times under a real X
// window (a private Xvfb display when Xvfb is installed, else SDL's offscreen
// driver, which draws with the same Mesa software GL but presents nowhere), so
// its frames carry what a player's window would; each frame is the wall time
// of one whole main-loop pass, swap included. A scene's first frame (the
// frame that changed the running scene, transitions included) is reported
// apart: building the screen lands there by design.
//
// Memory and the list: one autoplay walk of every stage on the GL device in a
// fresh profile; its table gives the peak resident size after each stage and
// the most draws of a frame showing the stage list alone.
#include "bench/session_bench.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "AppDelegate.h"
#include "bench/child_runs.h"
#include "engine/app/Director.h"
#include "engine/app/InputScript.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/backend/sdl/SdlGLSurface.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

#include <SDL.h>

extern char** environ;

namespace {

using namespace engine;

// The goals a player's eye sets: a frame over this is a hitch...
constexpr double kHitchMs = 50;
// ...and a screen may take this long to show its first frame.
constexpr double kFirstFrameMs = 100;

std::string demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? text.get() : name;
}

// What a scene shows: its game layer's class, or the transition's.
std::string sceneName(Scene* scene) {
    if (!scene) return "none";
    if (dynamic_cast<TransitionScene*>(scene)) return demangled(typeid(*scene).name());
    const auto& children = scene->getChildren();
    if (children.empty()) return "Scene";
    const Node& layer = *children.front();
    return demangled(typeid(layer).name());
}

double threadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

int playAndTime(const std::string& scriptPath) {
    std::ifstream in(scriptPath);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    std::vector<InputCommand> commands;
    if (text.empty() || !parseInputScript(text, commands, error)) {
        std::fprintf(stderr, "frame times: %s: %s\n", scriptPath.c_str(), error.empty() ? "unreadable" : error.c_str());
        return 2;
    }
    setConsoleThreshold(LogPriority::Error);
    char folder[] = "/tmp/contrio-frame-times-XXXXXX";
    if (!mkdtemp(folder)) return 2;
    FileUtils* files = FileUtils::getInstance();
    files->setAssetRoot(CONTRIO_RESOURCES_DIR);
    files->setWritablePath(std::string(folder) + "/");
    KeyValueStore::openAt(":memory:");
    AudioEngine::setBackend(std::make_unique<NullAudioBackend>());

    GLSurfaceOptions options;
    options.resizable = false;
    options.vsync = false;
    auto renderer = createGLRenderer(SdlGLSurface::create(options));
    if (!renderer) {
        std::fprintf(stderr, "frame times: no GL ES 2 window\n");
        return 2;
    }
    Director* director = Director::getInstance();
    director->setFrameSize(float(options.width), float(options.height));
    director->setRenderer(std::move(renderer));
    AppDelegate app;
    if (!app.applicationDidFinishLaunching()) return 2;
    Renderer& drawing = *director->getRenderer();
    drawing.noteDrawStates(true);

    // Shots are left out: reading the frame back is no part of playing.
    InputScriptPlayer script(std::move(commands),
                             {[director](TouchPhase phase, Vec2 point) { director->queueTouch(phase, 0, point); },
                              [](const std::string&) {}});
    std::printf("driver %s\n", SDL_GetCurrentVideoDriver());
    Scene* shown = nullptr;
    // The scene a transition brings in was drawn already while it ran.
    Scene* broughtIn = nullptr;
    for (bool first = true; !script.isFinished() && !director->isEndRequested(); first = false) {
        SDL_PumpEvents();
        const double dt = first ? 0.0 : 1.0 / 60.0;
        script.beforeFrame(dt);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadMilliseconds();
        const std::size_t statesBefore = drawing.getDrawStatesMet().size();
        const std::size_t warmedBefore = drawing.getWarmUpDrawn();
        director->mainLoop(float(dt));
        const double cpu = threadMilliseconds() - cpuStart;
        // States first drawn by the frame's own draws, not by the warm-up.
        const std::size_t newStates = drawing.getDrawStatesMet().size() - statesBefore -
                                      (drawing.getWarmUpDrawn() - warmedBefore);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        Scene* running = director->getRunningScene();
        const bool firstOfScene = running != shown && running != broughtIn;
        std::printf("frame %.2f %.2f %d %zu %s\n", cpu, ms, firstOfScene ? 1 : 0, newStates,
                    sceneName(running).c_str());
        shown = running;
        auto* transition = dynamic_cast<TransitionScene*>(running);
        broughtIn = transition ? transition->getInScene() : nullptr;
    }
    director->purge();
    director->setRenderer(nullptr);
    AudioEngine::setBackend(nullptr);
    std::filesystem::remove_all(folder);
    return 0;
}

// A private X display from Xvfb for as long as it lives; none when Xvfb cannot start.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1280x1400x24",
                                         "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&quiet, fds[0]);
        const int spawned = posix_spawn(&pid_, argv[0], &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        close(fds[1]);
        if (spawned != 0) {
            pid_ = 0;
            close(fds[0]);
            return;
        }
        // Xvfb writes the display number once it takes connections.
        char number[16] = {};
        const ssize_t got = read(fds[0], number, sizeof number - 1);
        close(fds[0]);
        if (got > 0) {
            name_ = ":";
            name_ += std::to_string(std::atoi(number));
        }
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // ":N", or "" when there is none.
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = 0;
    std::string name_;
};

struct Frame {
    double cpu, wall;
    bool first;
    // Draw states (DrawStateKey) its own draws used first, which the driver compiled on it.
    int newStates;
    std::string scene;
};

// The longest frames of a run by one clock: a scene's first frames apart from the others.
void printLongest(const std::vector<Frame>& frames, const char* clock, double Frame::*ms) {
    std::vector<double> steady;
    const Frame* longest = nullptr;
    const Frame* longestFirst = nullptr;
    int hitches = 0, slowFirsts = 0;
    for (const Frame& frame : frames) {
        if (frame.first) {
            if (!longestFirst || frame.*ms > longestFirst->*ms) longestFirst = &frame;
            slowFirsts += frame.*ms > kFirstFrameMs;
            continue;
        }
        steady.push_back(frame.*ms);
        if (!longest || frame.*ms > longest->*ms) longest = &frame;
        hitches += frame.*ms > kHitchMs;
    }
    const double median = bench::median(steady);
    std::printf("  %-44s %8.2f %9s\n", (std::string(clock) + ": median frame (the floor)").c_str(), median, "1.0");
    if (longest) {
        std::printf("  %-44s %8.2f %9.1f  %s (%d new draw states); %d over %.0f ms\n",
                    (std::string(clock) + ": longest frame, not a first").c_str(), longest->*ms,
                    median > 0 ? longest->*ms / median : 0.0, longest->scene.c_str(), longest->newStates, hitches, kHitchMs);
    }
    if (longestFirst) {
        std::printf("  %-44s %8.2f %9.1f  %s (%d new draw states); %d over %.0f ms\n",
                    (std::string(clock) + ": longest first frame of a scene").c_str(), longestFirst->*ms,
                    median > 0 ? longestFirst->*ms / median : 0.0, longestFirst->scene.c_str(), longestFirst->newStates,
                    slowFirsts, kFirstFrameMs);
    }
}

void printFrameTimes(const std::string& self) {
    VirtualDisplay display;
    // Mesa's software rasteriser draws on the calling thread: the frame's whole
    // cost lands in the main thread's CPU time, which a busy machine leaves as it
    // is. Its shader cache is off, as on a player's first run: each new draw state
    // compiles its pixel code on the frame that first needs it.
    std::string environment = "SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true ";
    environment += display.name().empty() ? "SDL_VIDEODRIVER=offscreen " : "SDL_VIDEODRIVER=x11 DISPLAY=" + display.name() + " ";
    const std::string script = std::string(CONTRIO_SOURCE_DIR) + "/docs/screenshots/readme.txt";
    const std::string command = environment + "'" + self + "' --frame-times '" + script + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return;
    std::vector<Frame> frames;
    std::string driver = "?";
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        Frame frame{};
        int first = 0;
        char scene[400] = {};
        if (std::sscanf(line, "frame %lf %lf %d %d %399s", &frame.cpu, &frame.wall, &first, &frame.newStates, scene) ==
            5) {
            frame.first = first != 0;
            frame.scene = scene;
            frames.push_back(frame);
        } else if (std::strncmp(line, "driver ", 7) == 0) {
            driver = std::string(line + 7, std::strcspn(line + 7, "\n"));
        }
    }
    const int status = pclose(pipe);
    std::printf("\nFrame times while the README's input script plays in a %s window on GL, Mesa drawing on the\n"
                "main thread (%zu frames; one main-loop pass with its swap; CPU: the main thread's time, which\n"
                "is the frame's whole cost and steady on a busy machine; wall: as a player waits for it):\n",
                driver == "x11" ? "real X (Xvfb)" : driver.c_str(), frames.size());
    if (frames.empty() || status != 0) {
        std::printf("  (the run failed)\n");
        return;
    }
    const double bounds[] = {8, 17, 33, 50, 100, 200, 1e9};
    const char* names[] = {"<=8", "<=17", "<=33", "<=50", "<=100", "<=200", ">200"};
    std::printf("  CPU ms histogram:");
    for (std::size_t b = 0; b < std::size(bounds); ++b) {
        const double low = b == 0 ? -1 : bounds[b - 1];
        std::size_t count = 0;
        for (const Frame& frame : frames) count += frame.cpu > low && frame.cpu <= bounds[b];
        std::printf(" %s: %zu", names[b], count);
    }
    int newStates = 0, framesWithNew = 0;
    for (const Frame& frame : frames) {
        if (&frame == &frames.front()) continue;
        newStates += frame.newStates;
        framesWithNew += frame.newStates > 0;
    }
    std::printf("\n  draw states first drawn after the first frame, not warmed up ahead: %d, on %d frames\n",
                newStates, framesWithNew);
    std::printf("  %-44s %8s %9s  %s\n", "", "ms", "x median", "where");
    printLongest(frames, "CPU", &Frame::cpu);
    printLongest(frames, "wall", &Frame::wall);
}

void printSessionWalk() {
    char folder[] = "/tmp/contrio-bench-session-XXXXXX";
    if (!mkdtemp(folder)) return;
    const std::string command = "SDL_VIDEODRIVER=offscreen '" BENCH_AUTOPLAY_PROGRAM "' --gl --profile '" +
                                std::string(folder) + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<double> peaks;
    int listMost = -1, listFirst = -1, visits = 0, runs = 0;
    double firstRun = 0;
    char line[512];
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        int stage = 0, taps = 0, faults = 0;
        char endings[16], overLine[16], overLife[16];
        double gameSeconds = 0, peak = 0;
        if (std::sscanf(line, "%d %15s %15s %15s %d %lf %lf %d", &stage, endings, overLine, overLife, &taps,
                        &gameSeconds, &peak, &faults) == 8) {
            peaks.push_back(peak);
        }
        std::sscanf(line, "stage list: at most %d draws a frame over %d visits, %d on the first", &listMost, &visits,
                    &listFirst);
        std::sscanf(line, "runs %d", &runs);
        std::sscanf(line, "peak resident: %lf MiB after the first run", &firstRun);
    }
    const int status = pipe ? pclose(pipe) : -1;
    std::filesystem::remove_all(folder);
    std::printf("\nA whole session: the autoplay's %d runs of all twenty stages on the GL device, one fresh profile%s:\n",
                runs, status == 0 ? "" : " (it reported a fault)");
    if (peaks.empty()) {
        std::printf("  (the walk failed)\n");
        return;
    }
    const double last = *std::max_element(peaks.begin(), peaks.end());
    std::printf("  %-44s %10s %10s\n", "", "figure", "x floor");
    std::printf("  %-44s %7.1f MiB %10.2f\n", "peak RSS after the first run", firstRun,
                peaks.front() > 0 ? firstRun / peaks.front() : 0.0);
    std::printf("  %-44s %7.1f MiB %10s\n", "peak RSS after the first stage (the floor)", peaks.front(), "1.00");
    std::printf("  %-44s %7.1f MiB %10.2f  (goal 1.3)\n", "peak RSS over all of them", last,
                peaks.front() > 0 ? last / peaks.front() : 0.0);
    if (listMost >= 0) {
        std::printf("  %-44s %10d %10s\n", "stage list draws a frame, first visit", listFirst, "1.00");
        std::printf("  %-44s %10d %10.2f  (goal 8 draws)\n", "stage list draws a frame, any of its visits", listMost,
                    listFirst > 0 ? double(listMost) / listFirst : 0.0);
    }
}

}  // namespace

namespace bench {

int runFrameTimeMode(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "--frame-times") != 0) return -1;
    return playAndTime(argv[2]);
}

void printSessionTable(const std::string& self) {
    printFrameTimes(self);
    printSessionWalk();
}

}  // namespace bench
