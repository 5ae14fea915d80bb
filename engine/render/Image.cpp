#include "engine/render/Image.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine {
namespace {
constexpr int kPngFilterUp = 2;
}  // namespace

Image Image::generate(int width, int height, const std::function<Color4B(int x, int yFromTop)>& pixel) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color4B c = pixel(x, y);
            uint8_t* p = image.rgba.data() + (std::size_t(y) * width + x) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return image;
}

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = rgba.data() + (std::size_t(y) * width + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool Image::decode(const std::string& bytes) {
    *this = Image{};
    if (bytes.empty()) return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h,
                                          &channels, 4);
    if (!data) return false;
    width = w;
    height = h;
    rgba.assign(data, data + std::size_t(w) * h * 4);
    stbi_image_free(data);
    return true;
}

bool Image::probeSize(const std::string& bytes, int& w, int& h) {
    int channels = 0;
    return stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h,
                                 &channels) != 0;
}

void Image::premultiplyAlpha() {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 255) continue;  // most texels of a picture
        for (int c = 0; c < 3; ++c) {
            // c * a / 255 rounded to nearest, without a division (exact for 8-bit values).
            const unsigned t = rgba[i + c] * a + 128;
            rgba[i + c] = uint8_t((t + (t >> 8)) >> 8);
        }
    }
}

bool Image::savePNG(const std::string& path) const {
    if (empty() || rgba.size() != std::size_t(width) * height * 4) return false;
    const std::string temp = path + ".part";
    // Each row against the one above: as small as stb's per-row search on
    // screen pictures, without trying five filters a row.
    stbi_write_force_png_filter = kPngFilterUp;
    if (!stbi_write_png(temp.c_str(), width, height, 4, rgba.data(), width * 4)) {
        std::remove(temp.c_str());
        return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace engine
