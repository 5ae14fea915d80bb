#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Drivers key their sampling code on whether each side of a texture is a
// power of two, and targets come in any size (a grid's follows its content):
// kept off powers of two, every target samples with the same code.
int offPowersOfTwo(int pixels) {
    while ((pixels & (pixels - 1)) == 0) ++pixels;
    return pixels;
}

}  // namespace

RenderTexture* RenderTexture::create(float width, float height, float pixelScale) {
    auto* node = new RenderTexture();
    return autoreleaseIfBuilt(node, node->initWithSize(width, height, pixelScale));
}

bool RenderTexture::initWithSize(float width, float height, float pixelScale) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    resize(width, height, pixelScale);
    return texture_ != nullptr;
}

RenderTexture::~RenderTexture() {
    releaseTarget();
    if (texture_) texture_->release();
}

void RenderTexture::releaseTarget() {
    Renderer* renderer = Renderer::current();
    if (target_ != 0 && renderer && renderer->getSerial() == targetSerial_) {
        // The texture goes back with its framebuffer, for the next target of this size.
        renderer->recycleTarget({targetTexture_, target_}, texture_->getPixelsWide(), texture_->getPixelsHigh());
        if (texture_->handle_ == targetTexture_) texture_->handle_ = 0;
    }
    target_ = 0;
    targetSerial_ = 0;
    targetTexture_ = 0;
}

void RenderTexture::resize(float width, float height, float pixelScale) {
    const int pw = offPowersOfTwo(std::max(1, int(std::ceil(width * pixelScale))));
    const int ph = offPowersOfTwo(std::max(1, int(std::ceil(height * pixelScale))));
    setContentSize(Size(width, height));
    pixelScale_ = pixelScale;
    if (texture_ && texture_->getPixelsWide() == pw && texture_->getPixelsHigh() == ph) return;
    releaseTarget();
    if (texture_) texture_->release();
    texture_ = new Texture2D();
    texture_->width_ = pw;
    texture_->height_ = ph;
    texture_->deviceOnly_ = true;
}

DeviceTarget RenderTexture::prepareTarget(Renderer& renderer) {
    if (target_ == 0 || targetSerial_ != renderer.getSerial() || texture_->handle_ != targetTexture_ ||
        texture_->rendererSerial_ != targetSerial_) {
        // A target from an earlier renderer died with its device.
        if (targetSerial_ == renderer.getSerial()) releaseTarget();
        const Renderer::PooledTarget pooled = renderer.acquireTarget(texture_->getPixelsWide(), texture_->getPixelsHigh());
        texture_->releaseDeviceTexture();
        texture_->handle_ = pooled.texture;
        texture_->rendererSerial_ = renderer.getSerial();
        target_ = pooled.target;
        targetSerial_ = renderer.getSerial();
        targetTexture_ = pooled.texture;
    }
    return target_;
}

void RenderTexture::begin(Renderer& renderer, bool clear, const Color4F& clearColor) {
    renderer.pushTarget(*this, clear, clearColor);
}

void RenderTexture::end(Renderer& renderer) { renderer.popTarget(); }

void RenderTexture::draw(Renderer& renderer, const AffineTransform& transform) {
    // Framebuffer rows run bottom-up, so the texture is sampled upside down.
    renderer.drawQuad(texture_, Quad::make(transform, getDesignArea(), Rect(0, 1, 1, -1),
                                           premultiply(displayedColor_, displayedOpacity_)));
}

}  // namespace engine
