// The engine's PNG reader on any bytes: it must not fault, and a picture it
// reads must come out as stb reads the same file (where stb reads it too).
#include <stb/stb_image.h>

#include <cstdlib>
#include <cstring>

#include "engine/render/Image.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Image read;
    if (!read.decodePNG(fuzzsupport::text(data, size))) return 0;
    if (read.rgba.size() != std::size_t(read.width) * read.height * 4) std::abort();
    int width = 0, height = 0, channels = 0;
    stbi_uc* expected = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    if (!expected) return 0;
    const bool same = width == read.width && height == read.height &&
                      std::memcmp(expected, read.rgba.data(), read.rgba.size()) == 0;
    stbi_image_free(expected);
    if (!same) std::abort();
    return 0;
}
