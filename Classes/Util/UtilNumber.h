#pragma once
// Random numbers from the process-wide 48-bit generator (srand48/lrand48).
class UtilNumber {
public:
    // An integer in min..max inclusive. Reseeds with the time in whole seconds
    // (UtilSeedClock) first, so calls within one second repeat. `min` when max < min.
    static int getRandomInteger(int min, int max);
    // A float in [min, max), without reseeding.
    static float getRandomFloat(float min, float max);
};
