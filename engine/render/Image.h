#pragma once
// A picture in memory: RGBA8 rows, top row first. Decodes PNG (and the other
// formats stb reads) and writes PNG; used for textures, screenshots and tests.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, straight or premultiplied as the producer says

    bool empty() const { return width <= 0 || height <= 0; }
    // A width x height picture whose pixel (x, y from the top) is `pixel(x, y)`.
    static Image generate(int width, int height, const std::function<Color4B(int x, int yFromTop)>& pixel);
    // The pixel at column x, row y counted from the top.
    Color4B pixel(int x, int y) const;
    // Decodes an encoded file held in memory; false (and an empty image) when it is not a picture.
    bool decode(const std::string& bytes);
    // The engine's own PNG reader alone, which decode() tries first: false (and
    // an empty image) for the files it leaves to stb (16-bit, interlaced, damaged).
    bool decodePNG(const std::string& bytes);
    // Reads the picture only far enough to know its size.
    static bool probeSize(const std::string& bytes, int& width, int& height);
    // Multiplies colour by alpha in place.
    void premultiplyAlpha();
    // The picture as a PNG file's bytes (RGBA8); empty when the picture is empty or malformed.
    std::string encodePNG() const;
    // Writes a PNG file (atomically: temporary file, then rename); false on failure.
    bool savePNG(const std::string& path) const;
};

}  // namespace engine
