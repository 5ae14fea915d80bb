/*
 * Formats in two passes: one measures the text, the other writes it.
 */
#include "Util/UtilString.h"

#include <cstdarg>
#include <cstdio>

std::string UtilString::format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, again);
    va_end(again);
    return text;
}
