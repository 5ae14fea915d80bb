#pragma once
// The game's one door to RapidJSON: include this instead of rapidjson
// headers. It routes RapidJSON's internal assertion to a handler that stops
// the program with a log line (instead of undefined behaviour in release
// builds) and offers the checked reads the data readers use.
#if defined(RAPIDJSON_RAPIDJSON_H_) && !defined(CONTRIO_RAPIDJSON_ASSERT_ROUTED)
#error "Include Util/UtilJson.h before any rapidjson header"
#endif
#define CONTRIO_RAPIDJSON_ASSERT_ROUTED 1

namespace UtilJsonDetail {
[[noreturn]] void failRapidJsonAssertion(const char* expression, const char* file, int line);
}
#define RAPIDJSON_ASSERT(x) \
    ((x) ? static_cast<void>(0) : UtilJsonDetail::failRapidJsonAssertion(#x, __FILE__, __LINE__))
#define RAPIDJSON_HAS_STDSTRING 1

#include <rapidjson/document.h>

#include <functional>
#include <string>

class UtilJson {
public:
    // Looks at a parsed data file; returns "" when it takes it, otherwise the
    // problem. `fromWritableFolder` tells outside data from the shipped set.
    using Reader = std::function<std::string(const rapidjson::Document& document, bool fromWritableFolder)>;
    // Reads the data file `name` (found by bare name) and hands it to `read`;
    // true when `read` took it. Missing and empty shipped files give false
    // quietly, a shipped parse error gives false and "parse error!!". A file
    // from the writable folder that is empty, not JSON or refused by `read` is
    // set aside (one log line) and the shipped one read in its place; a
    // refused shipped file gives false and the problem in the log.
    static bool readDataFile(const std::string& name, const Reader& read);
    // Parses `text` into `document`; false (document unusable) when it is not valid JSON.
    static bool parse(rapidjson::Document& document, const std::string& text);
    // The member `key` of `value`, or nullptr when `value` is no object or lacks it.
    static const rapidjson::Value* findMember(const rapidjson::Value& value, const char* key);
    // Stops the program: logs "Assertion failed: <expectation>" with the source
    // and the data file, then aborts. Guards data that ships with the app.
    [[noreturn]] static void failCheck(const char* expectation, const char* source, const std::string& file);
};
