#include "bench/startup_bench.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace bench {
namespace {

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds from spawning `argv` to reaping it; negative when it failed.
double timeRun(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", 0, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", 0, 0);
    const double start = now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

void printStartupComparison(int pairs) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string shot = "/tmp/contrio_bench_startup_" + std::to_string(getpid()) + ".png";
    std::vector<double> game, bare, ratio;
    // One warm-up of each fills the file cache and the shader cache.
    timeRun({BENCH_GAME_PROGRAM, "--screenshot", shot, "--after", "0"});
    timeRun({BENCH_BARE_WINDOW_PROGRAM});
    for (int i = 0; i < pairs; ++i) {
        const double g = timeRun({BENCH_GAME_PROGRAM, "--screenshot", shot, "--after", "0"});
        const double b = timeRun({BENCH_BARE_WINDOW_PROGRAM});
        if (g < 0 || b < 0) {
            std::printf("\nStart-up: a run failed (game %s, bare window %s)\n", g < 0 ? "failed" : "ok", b < 0 ? "failed" : "ok");
            std::remove(shot.c_str());
            return;
        }
        game.push_back(g);
        bare.push_back(b);
        ratio.push_back(g / b);
    }
    std::remove(shot.c_str());
    std::printf("\nStart-up, %d pairs in turn (wall time, medians):\n", pairs);
    std::printf("  screenshot run (--screenshot --after 0)  %7.3f s\n", median(game));
    std::printf("  bare SDL + GL ES window                  %7.3f s\n", median(bare));
    std::sort(ratio.begin(), ratio.end());
    std::printf("  ratio, pair by pair                      %7.2f x  (middle half %.2f to %.2f)\n", median(ratio),
                ratio[ratio.size() / 4], ratio[(ratio.size() * 3) / 4]);
}

int runStartupMode(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--startup") != 0) return -1;
    const int pairs = argc >= 3 ? std::atoi(argv[2]) : kDefaultStartupPairs;
    if (pairs <= 0) {
        std::fprintf(stderr, "usage: contrio_bench --startup [PAIRS]\n");
        return 2;
    }
    printStartupComparison(pairs);
    return 0;
}

}  // namespace bench
