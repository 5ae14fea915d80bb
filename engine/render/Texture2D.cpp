#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"

namespace engine {

Texture2D* Texture2D::createWithImage(Image image, bool imageIsPremultiplied) {
    if (image.empty() || image.rgba.size() != std::size_t(image.width) * image.height * 4) return nullptr;
    if (!imageIsPremultiplied) image.premultiplyAlpha();
    auto* texture = new Texture2D();
    texture->width_ = image.width;
    texture->height_ = image.height;
    texture->pixels_ = std::move(image.rgba);
    texture->opaque_ = true;
    for (std::size_t i = 3; i < texture->pixels_.size(); i += 4) {
        if (texture->pixels_[i] != 255) {
            texture->opaque_ = false;
            break;
        }
    }
    return autoreleaseIfBuilt(texture, true);
}

Texture2D* Texture2D::createEmpty(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* texture = new Texture2D();
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_.assign(std::size_t(width) * height * 4, 0);
    return autoreleaseIfBuilt(texture, true);
}

Texture2D::~Texture2D() { releaseDeviceTexture(); }

void Texture2D::releaseDeviceTexture() {
    Renderer* renderer = Renderer::current();
    if (handle_ != 0 && renderer && renderer->getSerial() == rendererSerial_) {
        renderer->getDevice().destroyTexture(handle_);
    }
    handle_ = 0;
    rendererSerial_ = 0;
}

void Texture2D::updateRegion(int x, int y, int w, int h, const uint8_t* rgba) {
    if (deviceOnly_ || pixels_.size() != std::size_t(width_) * height_ * 4) return;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return;
    opaque_ = false;  // not worth a scan: only atlases are written this way
    for (int row = 0; row < h; ++row) {
        std::memcpy(pixels_.data() + (std::size_t(y + row) * width_ + x) * 4, rgba + std::size_t(row) * w * 4,
                    std::size_t(w) * 4);
    }
    if (dirtyBottom_ <= dirtyTop_) {
        dirtyTop_ = y;
        dirtyBottom_ = y + h;
    } else {
        dirtyTop_ = std::min(dirtyTop_, y);
        dirtyBottom_ = std::max(dirtyBottom_, y + h);
    }
}

void Texture2D::updateRegionAlpha(int x, int y, int w, int h, const uint8_t* alpha) {
    if (w <= 0 || h <= 0) return;
    std::vector<uint8_t> rgba(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
        std::memset(rgba.data() + i * 4, alpha[i], 4);
    }
    updateRegion(x, y, w, h, rgba.data());
}

void Texture2D::setLinearFilter(bool linear) {
    if (linear_ == linear) return;
    linear_ = linear;
    // The filter is fixed at creation on the device: make a new one next time.
    releaseDeviceTexture();
}

bool Texture2D::reloadPixels() {
    FileUtils* files = FileUtils::getInstance();
    Image image;
    if (!image.decode(files->getStringFromFile(path_)) || image.width != width_ || image.height != height_) {
        log("texture file changed or vanished: %s", path_.c_str());
        return false;
    }
    image.premultiplyAlpha();
    pixels_ = std::move(image.rgba);
    return true;
}

DeviceTexture Texture2D::prepare(Renderer& renderer) {
    RenderDevice& device = renderer.getDevice();
    if (handle_ == 0 || rendererSerial_ != renderer.getSerial()) {
        if (!deviceOnly_ && pixels_.empty() && !path_.empty() && !reloadPixels()) {
            // Draw it transparent rather than from memory that is not there.
            pixels_.assign(std::size_t(width_) * height_ * 4, 0);
        }
        handle_ = device.createTexture(width_, height_, deviceOnly_ ? nullptr : pixels_.data(), linear_);
        rendererSerial_ = renderer.getSerial();
        dirtyTop_ = dirtyBottom_ = 0;
        if (!path_.empty()) {
            pixels_.clear();
            pixels_.shrink_to_fit();
        }
    } else if (dirtyBottom_ > dirtyTop_) {
        device.updateTexture(handle_, 0, dirtyTop_, width_, dirtyBottom_ - dirtyTop_,
                             pixels_.data() + std::size_t(dirtyTop_) * width_ * 4);
        dirtyTop_ = dirtyBottom_ = 0;
    }
    return handle_;
}

}  // namespace engine
