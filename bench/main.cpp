// The benchmark program: the render table, the start-up comparison, then
// every Google Benchmark case of bench/. `--scene NAME [--frames N]` only runs
// N frames (600 by default) of one render scene, for valgrind
// --tool=callgrind (the table runs itself that way; see render_bench.cpp).
// `--startup [PAIRS]` prints only the start-up comparison, `--session-table`
// only the whole-session figures (frame times, memory, the list's draws).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "AppDelegate.h"
#include "bench/game_scenes.h"
#include "bench/render_bench.h"
#include "bench/session_bench.h"
#include "bench/startup_bench.h"

namespace {

int runSceneOnly(const std::string& name, int frames) {
    for (int kind = 0; kind < bench::kSceneCount; ++kind) {
        if (name != bench::kSceneNames[kind]) continue;
        bench::RenderBenchScene scene(kind);
        for (int f = 0; f < frames; ++f) scene.frame();
        return 0;
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    engine::setAppIdentity(AppDelegate::identity());
    if (const int code = bench::runGameSceneMode(argc, argv); code >= 0) return code;
    if (const int code = bench::runStartupMode(argc, argv); code >= 0) return code;
    if (const int code = bench::runFrameTimeMode(argc, argv); code >= 0) return code;
    if (argc >= 2 && std::strcmp(argv[1], "--session-table") == 0) {
        bench::printSessionTable(std::filesystem::read_symlink("/proc/self/exe").string());
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--scene") == 0) {
        const int frames = (argc >= 5 && std::strcmp(argv[3], "--frames") == 0) ? std::atoi(argv[4]) : 600;
        return runSceneOnly(argv[2], frames);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The table runs this program again under callgrind.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    bench::printRenderTable(self, 5, 240);
    bench::printGameSceneTable(self);
    bench::printSessionTable(self);
    bench::printStartupComparison(bench::kDefaultStartupPairs);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
