#pragma once
// Start-up of a screenshot run of the game against the bare SDL + GL ES
// window program built beside it, run in turn so both see the same machine.

namespace bench {

// Wall time of `pairs` runs of each, headless; prints the medians and the
// median of the per-pair ratios.
void printStartupComparison(int pairs);

}  // namespace bench
