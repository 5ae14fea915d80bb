#pragma once
// A present of the catalogue: one per stage and grade S, A, B.
#include <string>

struct Present {
    std::string name;
    std::string text;
    int place = 0;  // prop place on the stage set, 0 to 9

    bool operator==(const Present&) const = default;
};
