/*
 * Turns property-list XML into a ValueMap and back. Reading parses the text with tinyxml2, steps
 * past an outer plist element and then recurses between readDictionary and readValue. One element
 * that cannot be read makes the enclosing calls return nothing as well, so a caller gets the whole
 * dictionary or none of it. Writing passes a single output string down through writeValue, which
 * appends to it and uses the depth for tabs.
 */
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

// All the text of an element: a CDATA section and the text after it are one string.
std::string textOf(const XMLElement* element) {
    std::string text;
    for (const tinyxml2::XMLNode* child = element->FirstChild(); child; child = child->NextSibling()) {
        // ToText gives null for comments and child elements, so these are skipped and the text on
        // either side of them is joined.
        if (const tinyxml2::XMLText* part = child->ToText()) text += part->Value();
    }
    return text;
}

// Declared ahead because readDictionary and readValue call each other.
std::optional<Value> readValue(const XMLElement* element);

// Takes the children in pairs, a key and the element after it. An element where a key is due, a
// key with nothing after it or an unreadable value fails the whole dictionary.
std::optional<Value> readDictionary(const XMLElement* element) {
    ValueMap dict;
    for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), "key") != 0) return std::nullopt;
        const XMLElement* valueElement = child->NextSiblingElement();
        if (!valueElement) return std::nullopt;
        auto value = readValue(valueElement);
        if (!value) return std::nullopt;
        // A repeated key keeps its last value.
        dict.insert_or_assign(textOf(child), std::move(*value));
        // Moves on to the value, so that the loop's own step lands on the next key.
        child = valueElement;
    }
    return std::optional<Value>(std::in_place, std::move(dict));
}

std::optional<Value> readInteger(const std::string& digits) {
    const char* text = digits.c_str();
    char* end = nullptr;
    // strtoll sets errno on a range error but does not clear it on success; a leftover ERANGE
    // would turn a small number into a real.
    errno = 0;
    long long number = std::strtoll(text, &end, 10);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    if (end == text || *end != '\0') return std::nullopt;
    // Value holds int; a wider number keeps its magnitude as a real.
    if (errno == ERANGE || number > INT_MAX || number < INT_MIN) return Value(std::strtod(text, nullptr));
    // The range check has passed, so the cast loses nothing. 3000000000 does not get here with a
    // 32-bit int: it is returned above as a real.
    return Value(static_cast<int>(number));
}

// Blanks may follow the number but nothing else: "1.5x" is refused. A whole number such as 3 still
// becomes a double, since the element's name decides the type.
std::optional<Value> readReal(const std::string& digits) {
    const char* text = digits.c_str();
    char* end = nullptr;
    double number = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    if (end == text || *end != '\0') return std::nullopt;
    return Value(number);
}

// The element's name alone picks the type, and case matters. An unknown name gives nothing, which
// fails the whole parse.
std::optional<Value> readValue(const XMLElement* element) {
    const char* name = element->Name();
    if (std::strcmp(name, "dict") == 0) return readDictionary(element);
    if (std::strcmp(name, "array") == 0) {
        ValueVector items;
        for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            auto value = readValue(child);
            // One bad item fails the array; leaving it out would shift the index of those after
            // it.
            if (!value) return std::nullopt;
            items.push_back(std::move(*value));
        }
        return std::optional<Value>(std::in_place, std::move(items));
    }
    if (std::strcmp(name, "true") == 0) return Value(true);
    if (std::strcmp(name, "false") == 0) return Value(false);
    if (std::strcmp(name, "integer") == 0) return readInteger(textOf(element));
    if (std::strcmp(name, "real") == 0) return readReal(textOf(element));
    // Dates and data have no type of their own here; their text is kept.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
        // The element's name is not kept, so a date or data value is written out again as a
        // string.
        return Value(textOf(element));
    }
    return std::nullopt;
}

// XML text for `text` that tinyxml2 reads back byte for byte: markup and
// control characters become character references (a raw carriage return
// would come back as a line feed), and so does the first character of text
// that is only whitespace, which the parser would otherwise drop.
void appendEscaped(std::string& out, const std::string& text) {
    const bool onlyWhitespace =
        !text.empty() && text.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because where char is signed the bytes of UTF-8 letters would be negative,
        // pass the test for control characters and be written as references.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if ((c < 0x20 && c != '\n' && c != '\t') || (onlyWhitespace && i == 0)) {
            // to_string sees an int, so a carriage return is written as the number 13. In a text
            // of two spaces the first becomes reference 32 and the second stays as it is.
            out += "&#" + std::to_string(c) + ";";
        } else {
            out += static_cast<char>(c);
        }
    }
}

// The text sits right against its tags, as a line break or tab added between them would be read
// back as part of it. Only the text is escaped, so the name must be a plain element name.
void writeElement(std::string& out, int depth, const char* name, const std::string& text) {
    out.append(static_cast<std::size_t>(depth), '\t');
    out += std::string("<") + name + ">";
    appendEscaped(out, text);
    out += std::string("</") + name + ">\n";
}

void writeValue(std::string& out, int depth, const Value& value) {
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    switch (value.getType()) {
    case Value::Type::Boolean:
        out += indent + (value.asBool() ? "<true/>\n" : "<false/>\n");
        break;
    case Value::Type::Integer:
        writeElement(out, depth, "integer", std::to_string(value.asInt()));
        break;
    case Value::Type::Double:
        writeElement(out, depth, "real", value.asString());
        break;
    case Value::Type::String:
        writeElement(out, depth, "string", value.asString());
        break;
    case Value::Type::Null:
        // The null type is lost on a round trip: readValue gives a String value for this element.
        out += indent + "<string/>\n";
        break;
    case Value::Type::Vector:
        out += indent + "<array>\n";
        for (const auto& item : value.asVector()) writeValue(out, depth + 1, item);
        out += indent + "</array>\n";
        break;
    case Value::Type::Map:
        out += indent + "<dict>\n";
        for (const auto& [key, item] : value.asMap()) {
            // The key goes directly before its value, the pairing readDictionary relies on.
            writeElement(out, depth + 1, "key", key);
            writeValue(out, depth + 1, item);
        }
        out += indent + "</dict>\n";
        break;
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
    // The plist wrapper is optional, so a bare dict is accepted too. A wrapper with no element
    // inside leaves root null, which the next test catches.
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root || std::strcmp(root->Name(), "dict") != 0) return malformed("no top-level dict");
    auto dict = readDictionary(root);
    if (!dict) return malformed("unexpected element");
    return dict->asMap();
}

std::string formatPropertyListDictionary(const ValueMap& dict) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // Depth 0 although it is inside the plist element, so the top dict is not indented.
    writeValue(out, 0, Value(dict));
    out += "</plist>\n";
    return out;
}

}  // namespace engine
