/*
 * Holds one replaceable clock and falls back to std::time while it is empty.
 */
#include "Util/UtilSeedClock.h"

#include <ctime>

namespace UtilSeedClock {

namespace {
std::function<long()>& clock() {
    // Built on first use, so static initialisers elsewhere may call set().
    static std::function<long()> source;
    return source;
}
}  // namespace

long now() { return clock() ? clock()() : static_cast<long>(std::time(nullptr)); }

void set(std::function<long()> source) { clock() = std::move(source); }

}  // namespace UtilSeedClock
