#pragma once
// Other programs the benchmark runs and measures: spawned quietly and reaped,
// or counted under callgrind; and the small statistics the tables share.
#include <string>
#include <vector>

namespace bench {

// What one run of a program cost; both -1 when it did not start or did not exit 0.
struct RunCost {
    long peakKb = -1;      // peak resident size
    double seconds = -1;   // wall time from spawning to reaping
};

// Runs `args` (args[0] a path) to its end with stdout and stderr on /dev/null.
RunCost runQuietly(std::vector<std::string> args);

// Whether valgrind can be run here.
bool valgrindInstalled();

// Instructions callgrind counts for the shell command `command` run with
// valgrind `options`; -1 when it failed. `tag` keeps the output files of
// runs made at the same time apart.
double callgrindTotal(const std::string& options, const std::string& command, const std::string& tag);

// CPU seconds this process has used.
double processSeconds();

// The middle value (the upper one of an even count); 0 for none.
double median(std::vector<double> values);

}  // namespace bench
