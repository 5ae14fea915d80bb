/*
 * Implements a render device that draws nothing: it hands out handles, counts live textures and
 * reports the size it was given.
 */
#include "engine/render/RenderDevice.h"

namespace engine {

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

// Handles share one counter with createTarget, so textures and targets get different values.
DeviceTexture NullRenderDevice::createTexture(int, int, PixelFormat, const uint8_t*, bool) {
    ++liveTextures_;
    return nextId_++;
}

void NullRenderDevice::destroyTexture(DeviceTexture texture) {
    // Handle 0 is ignored and the count stops at zero.
    if (texture != 0 && liveTextures_ > 0) --liveTextures_;
}

DeviceTarget NullRenderDevice::createTarget(DeviceTexture, int, int) { return nextId_++; }

bool NullRenderDevice::readPixels(const PixelRect& area, std::vector<uint8_t>& rgba) {
    rgba.assign(std::size_t(area.width) * area.height * 4, 0);
    return false;
}

}  // namespace engine
