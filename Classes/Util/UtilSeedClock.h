#pragma once
// The time in whole seconds that the random generator is seeded with. It is
// the wall clock, unless a run that must repeat (an input script) puts a clock
// of its own in its place.
#include <functional>

namespace UtilSeedClock {

// Seconds since the epoch, from the clock in use.
long now();
// Replaces the clock; nullptr restores the wall clock.
void set(std::function<long()> clock);

}  // namespace UtilSeedClock
