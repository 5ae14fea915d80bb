/*
 * Builds the index list shared by quad draws and implements a device that draws nothing but still
 * hands out ids, counts live textures and reports the size it was given.
 */
#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <vector>

namespace engine {

const uint16_t* quadIndices() {
    static const std::vector<uint16_t> indices = [] {
        std::vector<uint16_t> pattern;
        pattern.reserve(kMaxQuadsPerDraw * 6);
        for (std::size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
            // The highest index is 16382 * 4 + 3 = 65531, so it fits uint16_t; quad 1 gives 4 5 6,
            // 6 5 7.
            const auto base = uint16_t(q * 4);
            pattern.insert(pattern.end(), {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 2),
                                           uint16_t(base + 1), uint16_t(base + 3)});
        }
        return pattern;
    }();
    return indices.data();
}

void RenderDevice::drawQuads(const DrawState& state, const Vertex* vertices, std::size_t quadCount) {
    drawTriangles(state, vertices, quadCount * 4, quadIndices(), quadCount * 6);
}

NullRenderDevice::NullRenderDevice(int drawableWidth, int drawableHeight)
    : width_(drawableWidth), height_(drawableHeight) {}

void NullRenderDevice::setDrawableSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void NullRenderDevice::getDrawableSize(int& width, int& height) const {
    width = width_;
    height = height_;
}

DeviceTexture NullRenderDevice::createTexture(int, int, PixelFormat, const uint8_t*, bool) {
    ++liveTextures_;
    return nextId_++;
}

void NullRenderDevice::destroyTexture(DeviceTexture texture) {
    // Id 0 means no texture, so it leaves the count alone.
    if (texture != 0 && liveTextures_ > 0) --liveTextures_;
}

// Takes ids from the same counter as textures, but does not raise the texture count.
DeviceTarget NullRenderDevice::createTarget(DeviceTexture, int, int) { return nextId_++; }

bool NullRenderDevice::readPixels(const PixelRect& area, uint8_t* rgba) {
    // The buffer is zeroed even though the result is false.
    std::fill_n(rgba, std::size_t(area.width) * area.height * 4, uint8_t(0));
    return false;
}

}  // namespace engine
