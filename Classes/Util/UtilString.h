#pragma once
// Text built from printf-style patterns: picture names, store keys, labels.
#include <string>

class UtilString {
public:
    // `pattern` filled with the arguments that follow, as printf would, at any length.
    static std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
};
