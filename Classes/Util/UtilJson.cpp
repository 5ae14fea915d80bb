#include "Util/UtilJson.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"

namespace UtilJsonDetail {
void failRapidJsonAssertion(const char* expression, const char* file, int line) {
    char message[512];
    std::snprintf(message, sizeof message, "Assertion failed: %s (%s:%d)", expression, file, line);
    engine::logWrite(engine::LogPriority::Error, "contrio", message);
    std::abort();
}
}  // namespace UtilJsonDetail

bool UtilJson::parse(rapidjson::Document& document, const std::string& text) {
    document.Parse(text.data(), text.size());
    return !document.HasParseError();
}

const rapidjson::Value* UtilJson::findMember(const rapidjson::Value& value, const char* key) {
    if (!value.IsObject()) return nullptr;
    auto member = value.FindMember(key);
    return member == value.MemberEnd() ? nullptr : &member->value;
}

void UtilJson::failCheck(const char* expectation, const char* source, const std::string& file) {
    std::string message = std::string("Assertion failed: ") + expectation + " in " + source;
    if (!file.empty()) message += " (" + file + ")";
    engine::logWrite(engine::LogPriority::Error, "contrio", message);
    std::abort();
}
