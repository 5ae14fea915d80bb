/*
 * Parses JSON and guards reads from it; failures either come back as results or stop the program
 * with a log line. readDataFile tries a file in rounds: a bad copy in the writable folder is set
 * aside and the lookup starts again, while a bad shipped file ends the read. Each document lives
 * for one round, so a Reader must not keep pointers into the one it is given.
 */
#include "Util/UtilJson.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace UtilJsonDetail {
void failRapidJsonAssertion(const char* expression, const char* file, int line) {
    // snprintf cuts longer messages to 511 characters, so a long expression can't overrun the
    // buffer.
    char message[512];
    std::snprintf(message, sizeof message, "Assertion failed: %s (%s:%d)", expression, file, line);
    engine::logWrite(engine::LogPriority::Error, "contrio", message);
    std::abort();
}
}  // namespace UtilJsonDetail

bool UtilJson::parse(rapidjson::Document& document, const std::string& text) {
    // Iterative: nesting depth costs heap, not stack, so no text can overflow it.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !document.HasParseError();
}

bool UtilJson::readDataFile(const std::string& name, const Reader& read) {
    auto* files = engine::FileUtils::getInstance();
    // Another round starts only after setAside has succeeded; if it fails, the read gives up
    // instead of finding the same file again.
    for (;;) {
        const std::string path = files->fullPathForFilename(name);
        const std::string text = files->getStringFromFile(path);
        const bool fromWritableFolder = files->isInWritableFolder(path);
        rapidjson::Document document;
        std::string problem;
        if (text.empty()) {
            if (!fromWritableFolder) return false;
            problem = "the file is empty";
        } else if (!parse(document, text)) {
            if (!fromWritableFolder) {
                engine::log("parse error!!");
                return false;
            }
            problem = "not valid JSON (error at byte " + std::to_string(document.GetErrorOffset()) + ")";
        } else {
            problem = read(document, fromWritableFolder);
        }
        if (problem.empty()) return true;
        if (!fromWritableFolder) {
            engine::log("%s", problem.c_str());
            return false;
        }
        // Left in place it would be refused at every read; the next round finds the shipped file.
        if (files->setAside(path, problem).empty()) return false;
    }
}

const rapidjson::Value* UtilJson::findMember(const rapidjson::Value& value, const char* key) {
    // FindMember asserts on a non-object, and the routed assertion aborts, so this test must come
    // first.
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
