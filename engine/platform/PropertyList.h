#pragma once
// The XML property-list form of a dictionary (dict, array, key, true, false,
// integer, real, string), as FileUtils reads and writes it.
#include <optional>
#include <string>

#include "engine/base/Value.h"

namespace engine {

// Parses a plist whose top value is a dictionary; nothing, and one log line
// naming `sourceName`, when the text is malformed.
std::optional<ValueMap> parsePropertyListDictionary(const std::string& xml, const std::string& sourceName);
// The whole plist document of `dict`. Null values are written as empty strings.
std::string formatPropertyListDictionary(const ValueMap& dict);

}  // namespace engine
