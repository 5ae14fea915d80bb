#pragma once
// A loosely typed value, as stored in property-list dictionaries.
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueMap = std::map<std::string, Value>;
using ValueVector = std::vector<Value>;

class Value {
public:
    enum class Type { Null, Boolean, Integer, Double, String, Vector, Map };

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(ValueVector v) : data_(std::move(v)) {}
    Value(ValueMap v) : data_(std::move(v)) {}

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::Null; }
    // Conversions in the lenient way a plist reader expects: numbers and the
    // strings "true"/"false"/digits convert; anything else gives the zero value.
    bool asBool() const;
    int asInt() const;
    double asDouble() const;
    std::string asString() const;
    const ValueVector& asVector() const;
    const ValueMap& asMap() const;

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, bool, int, double, std::string, ValueVector, ValueMap> data_;
};

}  // namespace engine
