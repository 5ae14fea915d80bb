#include "Util/UtilRandom.h"

#include <cstdlib>

#include "Util/UtilSeedClock.h"

UtilRandom::UtilRandom() { srand48(UtilSeedClock::now()); }

unsigned UtilRandom::operator()(unsigned n) {
    const unsigned long long r = static_cast<unsigned long long>(lrand48());
    // n * r exceeds 32 bits for most draws; 64 bits hold it.
    const unsigned long long index = static_cast<unsigned long long>(n) * r / 2147483647ULL;
    if (n == 0) return 0;
    return index >= n ? n - 1 : static_cast<unsigned>(index);
}
