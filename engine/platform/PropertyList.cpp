#include "engine/platform/PropertyList.h"

#include <tinyxml2.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/base/Log.h"

namespace engine {
namespace {

using tinyxml2::XMLElement;

std::optional<Value> readValue(const XMLElement* element);

std::optional<Value> readDictionary(const XMLElement* element) {
    ValueMap dict;
    for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), "key") != 0) return std::nullopt;
        const XMLElement* valueElement = child->NextSiblingElement();
        if (!valueElement) return std::nullopt;
        auto value = readValue(valueElement);
        if (!value) return std::nullopt;
        const char* key = child->GetText();
        dict.insert_or_assign(key ? key : "", std::move(*value));
        child = valueElement;
    }
    return std::optional<Value>(std::in_place, std::move(dict));
}

std::optional<Value> readInteger(const char* text) {
    if (!text) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long long number = std::strtoll(text, &end, 10);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    if (end == text || *end != '\0') return std::nullopt;
    // Value holds int; a wider number keeps its magnitude as a real.
    if (errno == ERANGE || number > INT_MAX || number < INT_MIN) return Value(std::strtod(text, nullptr));
    return Value(static_cast<int>(number));
}

std::optional<Value> readReal(const char* text) {
    if (!text) return std::nullopt;
    char* end = nullptr;
    double number = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    if (end == text || *end != '\0') return std::nullopt;
    return Value(number);
}

std::optional<Value> readValue(const XMLElement* element) {
    const char* name = element->Name();
    if (std::strcmp(name, "dict") == 0) return readDictionary(element);
    if (std::strcmp(name, "array") == 0) {
        ValueVector items;
        for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            auto value = readValue(child);
            if (!value) return std::nullopt;
            items.push_back(std::move(*value));
        }
        return std::optional<Value>(std::in_place, std::move(items));
    }
    if (std::strcmp(name, "true") == 0) return Value(true);
    if (std::strcmp(name, "false") == 0) return Value(false);
    if (std::strcmp(name, "integer") == 0) return readInteger(element->GetText());
    if (std::strcmp(name, "real") == 0) return readReal(element->GetText());
    // Dates and data have no type of their own here; their text is kept.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
        const char* text = element->GetText();
        return Value(std::string(text ? text : ""));
    }
    return std::nullopt;
}

// tinyxml2 drops text that is only whitespace when it parses, so such text
// goes out as CDATA, which it keeps.
void setText(tinyxml2::XMLDocument& document, XMLElement* element, const std::string& text) {
    if (!text.empty() && text.find_first_not_of(" \t\r\n") == std::string::npos) {
        tinyxml2::XMLText* node = document.NewText(text.c_str());
        node->SetCData(true);
        element->InsertEndChild(node);
    } else {
        element->SetText(text.c_str());
    }
}

void writeValue(tinyxml2::XMLDocument& document, XMLElement* parent, const Value& value) {
    switch (value.getType()) {
    case Value::Type::Boolean:
        parent->InsertNewChildElement(value.asBool() ? "true" : "false");
        break;
    case Value::Type::Integer:
        parent->InsertNewChildElement("integer")->SetText(value.asInt());
        break;
    case Value::Type::Double:
        parent->InsertNewChildElement("real")->SetText(value.asString().c_str());
        break;
    case Value::Type::String:
        setText(document, parent->InsertNewChildElement("string"), value.asString());
        break;
    case Value::Type::Null:
        parent->InsertNewChildElement("string");
        break;
    case Value::Type::Vector: {
        XMLElement* array = parent->InsertNewChildElement("array");
        for (const auto& item : value.asVector()) writeValue(document, array, item);
        break;
    }
    case Value::Type::Map: {
        XMLElement* dict = parent->InsertNewChildElement("dict");
        for (const auto& [key, item] : value.asMap()) {
            setText(document, dict->InsertNewChildElement("key"), key);
            writeValue(document, dict, item);
        }
        break;
    }
    }
}

}  // namespace

std::optional<ValueMap> parsePropertyListDictionary(const std::string& xml, const std::string& sourceName) {
    tinyxml2::XMLDocument document;
    auto malformed = [&sourceName](const std::string& why) {
        logWrite(LogPriority::Warn, "malformed property list " + sourceName + ": " + why);
        return std::optional<ValueMap>();
    };
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return malformed(document.ErrorStr());
    const XMLElement* root = document.RootElement();
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root || std::strcmp(root->Name(), "dict") != 0) return malformed("no top-level dict");
    auto dict = readDictionary(root);
    if (!dict) return malformed("unexpected element");
    return dict->asMap();
}

std::string formatPropertyListDictionary(const ValueMap& dict) {
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    document.InsertEndChild(document.NewUnknown(
        "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""));
    XMLElement* plist = document.NewElement("plist");
    plist->SetAttribute("version", "1.0");
    document.InsertEndChild(plist);
    writeValue(document, plist, Value(dict));
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

}  // namespace engine
