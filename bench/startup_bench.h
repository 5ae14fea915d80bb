#pragma once
// Start-up of a screenshot run of the game against the bare SDL + GL ES
// window program built beside it, run in turn so both see the same machine.

namespace bench {

inline constexpr int kDefaultStartupPairs = 15;

// Wall time of `pairs` runs of each, headless; prints the medians and the
// median (and middle half) of the per-pair ratios.
void printStartupComparison(int pairs);
// `--startup [PAIRS]` prints only the comparison: the process exit status;
// -1 for any other command line.
int runStartupMode(int argc, char** argv);

}  // namespace bench
