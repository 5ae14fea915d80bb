#include "Util/UtilNumber.h"

#include <cstdlib>

#include "Util/UtilSeedClock.h"

int UtilNumber::getRandomInteger(int min, int max) {
    srand48(UtilSeedClock::now());
    // 64-bit span: max - min + 1 overflows int for wide ranges, and an empty
    // range would divide by zero.
    const long long span = static_cast<long long>(max) - min + 1;
    const long long draw = lrand48();
    if (span <= 0) return min;
    return static_cast<int>(min + draw % span);
}

float UtilNumber::getRandomFloat(float min, float max) {
    return static_cast<float>(lrand48() / (2147483648.0 / (max - min)) + min);
}
