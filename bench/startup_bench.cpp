/*
 * Times whole runs of two programs alternately, so that slow drift of the machine falls on both
 * halves of a pair, and reports medians with the spread of the per-pair ratios. runStartupMode()
 * checks the command line and hands a positive pair count to printStartupComparison(). One failed
 * run in the loop ends the comparison without figures.
 */
#include "bench/startup_bench.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/child_runs.h"

namespace bench {

void printStartupComparison(int pairs) {
    // The final 0 keeps a video driver that the environment already sets.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string shot = "/tmp/contrio_bench_startup_" + std::to_string(getpid()) + ".png";
    std::vector<double> game, bare, ratio;
    // One warm-up of each fills the file cache and the shader cache.
    runQuietly({BENCH_GAME_PROGRAM, "--screenshot", shot, "--after", "0"});
    runQuietly({BENCH_BARE_WINDOW_PROGRAM});
    for (int i = 0; i < pairs; ++i) {
        const double g = runQuietly({BENCH_GAME_PROGRAM, "--screenshot", shot, "--after", "0"}).seconds;
        const double b = runQuietly({BENCH_BARE_WINDOW_PROGRAM}).seconds;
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
    // The quartiles are read by index, so the ratios must be sorted and there must be at least
    // one: 15 pairs give indices 3 and 11.
    std::sort(ratio.begin(), ratio.end());
    std::printf("  ratio, pair by pair                      %7.2f x  (middle half %.2f to %.2f)\n", median(ratio),
                ratio[ratio.size() / 4], ratio[(ratio.size() * 3) / 4]);
}

int runStartupMode(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--startup") != 0) return -1;
    // atoi() gives 0 for text that is no number, which lands in the usage branch.
    const int pairs = argc >= 3 ? std::atoi(argv[2]) : kDefaultStartupPairs;
    if (pairs <= 0) {
        std::fprintf(stderr, "usage: contrio_bench --startup [PAIRS]\n");
        return 2;
    }
    printStartupComparison(pairs);
    return 0;
}

}  // namespace bench
