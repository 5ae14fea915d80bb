#pragma once
// Ground shared by the fuzz targets: a writable folder of their own on a
// memory file system where there is one, an in-memory store, a quiet log.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// Sets the ground up on first call; later calls return the same folder (with '/').
const std::string& writableFolder();
// Writes `content` as `name` in the writable folder, plainly (the readers are under test, not the writer).
void putWritable(const std::string& name, const std::string& content);
// Empties the writable folder between inputs.
void clearWritable();
inline std::string text(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzsupport
