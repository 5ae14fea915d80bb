#include "engine/base/Value.h"

#include <locale.h>
#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string_view>

namespace engine {
namespace {

bool startsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
}

size_t countDigits(std::string_view text, size_t from) {
    size_t end = from;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    return end - from;
}

// The length of the decimal number at the start of `text` ([-]digits[.digits][e[+-]digits]); 0 for none.
size_t decimalLength(std::string_view text) {
    size_t at = text.starts_with('-') ? 1 : 0;
    const size_t whole = countDigits(text, at);
    at += whole;
    size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        fraction = countDigits(text, at + 1);
        if (whole + fraction > 0) at += 1 + fraction;
    }
    if (whole + fraction == 0) return 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const size_t sign = at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-') ? 1 : 0;
        const size_t exponent = countDigits(text, at + 1 + sign);
        if (exponent > 0) at += 1 + sign + exponent;
    }
    return at;
}

// The classic "C" locale, whatever the process's: a decimal point is '.'.
locale_t classicLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// Leading whitespace skipped, then a number; the rest of the text is ignored,
// as a lenient plist reader does. The decimal prefix is checked here and read
// by strtod in the classic locale, not with <charconv>'s floating point,
// which not every standard library the engine is built with has (nor with
// iostreams, which some refuse subnormals with). Out of range reads 0.
double parseNumber(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return 0.0;
    std::string_view rest(text);
    rest.remove_prefix(start);
    if (rest.starts_with('+')) rest.remove_prefix(1);
    const bool negative = rest.starts_with('-');
    const std::string_view unsignedRest = rest.substr(negative ? 1 : 0);
    if (startsWithWord(unsignedRest, "inf")) return negative ? -HUGE_VAL : HUGE_VAL;
    if (startsWithWord(unsignedRest, "nan")) return std::nan("");
    const size_t length = decimalLength(rest);
    if (length == 0) return 0.0;
    const std::string decimal(rest.substr(0, length));
    errno = 0;
    const locale_t locale = classicLocale();
    const double value = locale ? strtod_l(decimal.c_str(), nullptr, locale) : std::strtod(decimal.c_str(), nullptr);
    // ERANGE also comes with a subnormal result, which is kept; overflow and underflow to zero are not.
    if (errno == ERANGE && (value == 0.0 || std::isinf(value))) return 0.0;
    return value;
}

// The shortest text that reads back as the same double, with a '.' whatever
// the locale: the fewest significant digits that do, written without an
// exponent when that is no longer.
std::string formatNumber(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::ostringstream out;
    out.imbue(std::locale::classic());
    auto print = [&out, value](std::ios_base& (*notation)(std::ios_base&), int precision) {
        out.str("");
        out << notation << std::setprecision(precision) << value;
        return out.str();
    };
    const int maxDigits = std::numeric_limits<double>::max_digits10;
    for (int digits = 1;; ++digits) {
        const std::string scientific = print(std::scientific, digits - 1);
        if (digits < maxDigits && parseNumber(scientific) != value) continue;
        const int exponent = std::stoi(scientific.substr(scientific.find('e') + 1));
        const std::string fixed = print(std::fixed, std::max(0, digits - 1 - exponent));
        return fixed.size() <= scientific.size() && parseNumber(fixed) == value ? fixed : scientific;
    }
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
    case Type::Double: return formatNumber(std::get<double>(data_));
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
