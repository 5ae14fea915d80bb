/*
 * Converts a loosely typed value to the type the caller asks for, without reporting failure. Each
 * accessor switches on the stored type; text goes through one shared number parser, and integer
 * results are clamped. getType() casts the variant's index, so the Type enum and the variant's
 * alternatives must stay in the same order.
 */
#include "engine/base/Value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Leading whitespace skipped, then a number; the rest of the text is ignored,
// as a lenient plist reader does.
double parseNumber(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return 0.0;
    const char* first = text.data() + start;
    // from_chars does not accept a leading plus sign, so " +12px" reaches it as "12px" and gives
    // 12.
    if (*first == '+') ++first;
    double value = 0.0;
    auto result = std::from_chars(first, text.data() + text.size(), value);
    // Covers text with no number and numbers out of double's range, such as "1e999"; both give 0.
    if (result.ec != std::errc()) return 0.0;
    return value;
}

// Converting an out-of-range double to int is undefined, so limits are checked first: 3e9 becomes
// 2147483647. NaN fails both comparisons and needs its own test. Fractions are cut towards zero,
// -2.9 to -2.
int clampToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

bool Value::asBool() const {
    switch (getType()) {
    case Type::Boolean: return std::get<bool>(data_);
    case Type::Integer: return std::get<int>(data_) != 0;
    case Type::Double: return std::get<double>(data_) != 0.0;
    // The words match exactly, so "True" is parsed as a number and gives false. "0.5" is true here
    // although asInt() gives 0.
    case Type::String: {
        const auto& text = std::get<std::string>(data_);
        if (text == "true") return true;
        if (text == "false") return false;
        return parseNumber(text) != 0.0;
    }
    default: return false;
    }
}

int Value::asInt() const {
    switch (getType()) {
    case Type::Boolean: return std::get<bool>(data_) ? 1 : 0;
    case Type::Integer: return std::get<int>(data_);
    case Type::Double: return clampToInt(std::get<double>(data_));
    case Type::String: {
        const auto& text = std::get<std::string>(data_);
        if (text == "true") return 1;
        // "false" needs no case of its own, as it parses to 0.
        return clampToInt(parseNumber(text));
    }
    default: return 0;
    }
}

double Value::asDouble() const {
    switch (getType()) {
    case Type::Boolean: return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::Integer: return std::get<int>(data_);
    case Type::Double: return std::get<double>(data_);
    case Type::String: {
        const auto& text = std::get<std::string>(data_);
        if (text == "true") return 1.0;
        return parseNumber(text);
    }
    default: return 0.0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
    case Type::Boolean: return std::get<bool>(data_) ? "true" : "false";
    case Type::Integer: return std::to_string(std::get<int>(data_));
    case Type::Double: {
        // Shortest text that reads back as the same double.
        char buffer[32];
        // to_chars writes no terminator, so the string ends at result.ptr. The shortest form of a
        // double fits in 32 characters.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(data_));
        return std::string(buffer, result.ptr);
    }
    case Type::String: return std::get<std::string>(data_);
    default: return "";
    }
}

// Returns a reference, not a copy: it must not outlive this value or a change to it. Other types
// share one static empty vector, so callers can loop without a type check; asMap() works likewise.
const ValueVector& Value::asVector() const {
    static const ValueVector empty;
    if (const auto* vector = std::get_if<ValueVector>(&data_)) return *vector;
    return empty;
}

const ValueMap& Value::asMap() const {
    static const ValueMap empty;
    if (const auto* map = std::get_if<ValueMap>(&data_)) return *map;
    return empty;
}

}  // namespace engine
