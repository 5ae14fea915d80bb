/*
 * Runs other programs and reports their cost: spawned directly for peak memory and wall time, or
 * through the shell under callgrind for an instruction total read back from its output file.
 * Failed measurements come back as -1, so callers must test before dividing. No state is kept
 * between calls; concurrent callgrind runs need distinct tags, since the process id in the file
 * name is the same for them all.
 */
#include "bench/child_runs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

extern char** environ;

namespace bench {
namespace {

double wallSeconds() {
    // Monotonic, so setting the system clock during a run cannot distort the difference.
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

RunCost runQuietly(std::vector<std::string> args) {
    std::vector<char*> argv;
    // These pointers lead into the by-value args, which must stay unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const double start = wallSeconds();
    pid_t pid = 0;
    // posix_spawn does no PATH search, and returns an error number instead of setting errno.
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return {};
    int status = 0;
    rusage usage{};
    // wait4 gives this child's usage alone, where RUSAGE_CHILDREN would keep the largest peak of
    // all reaped children. A child ended by a signal fails WIFEXITED.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {usage.ru_maxrss, wallSeconds() - start};
}

bool valgrindInstalled() { return std::system("valgrind --version >/dev/null 2>&1") == 0; }

double callgrindTotal(const std::string& options, const std::string& command, const std::string& tag) {
    const std::string out = "/tmp/contrio_bench_callgrind." + std::to_string(getpid()) + "." + tag;
    const std::string run = "valgrind --tool=callgrind " + options + " --callgrind-out-file=" + out + " " + command +
                            " >/dev/null 2>&1";
    if (std::system(run.c_str()) != 0) return -1;
    std::ifstream in(out);
    if (!in) return -1;
    double total = -1;
    std::string line;
    while (std::getline(in, line)) {
        // A later matching line replaces an earlier one; with neither line the total stays -1.
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
            total = std::atof(line.c_str() + line.find(':') + 1);
        }
    }
    in.close();
    std::remove(out.c_str());
    return total;
}

double processSeconds() {
    timespec t{};
    // Sums the CPU time of all threads in this process, but not of its children.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For 4, 1, 3, 2 the sorted index is 4 / 2 = 2, which gives 3.
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace bench
