#pragma once
// Index generator for shuffles, on the process-wide 48-bit generator.
class UtilRandom {
public:
    // Seeds the generator with the time in whole seconds (UtilSeedClock).
    UtilRandom();
    // An index in 0..n-1 (0 when n is 0).
    unsigned operator()(unsigned n);
};
