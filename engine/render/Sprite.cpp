/*
 * Builds picture nodes from a texture and a rect in its texels, and draws each of them as one
 * quad. The factories all end in initWithTexture(), and changes of picture go through
 * setTextureRect(), which also sets the content size. Setters call noteChanged(), and draw()
 * compares revisions and transforms to decide whether the quad of an earlier draw can be sent as
 * it is, shifted, or must be made again. A null texture comes with an empty rect, and draw() skips
 * both.
 */
#include "engine/render/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    return autoreleaseIfBuilt(sprite, sprite->init());
}

// A missing picture was logged by the texture cache; the sprite stays empty.
Sprite* Sprite::create(const std::string& name) {
    return createWithTexture(TextureCache::getInstance()->addImage(name));
}

Sprite* Sprite::create(const std::string& name, const Rect& rect) {
    return createWithTexture(TextureCache::getInstance()->addImage(name), rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createWithTexture(texture, texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* sprite = new Sprite();
    // Drops the rect when there is no texture, so part of a missing picture also ends up with zero
    // content size.
    return autoreleaseIfBuilt(sprite, sprite->initWithTexture(texture, texture ? rect : Rect()));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return frame ? createWithTexture(frame->getTexture(), frame->getRect()) : create();
}

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    texture_ = texture;
    setTextureRect(rect);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    setTextureRect(texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

bool Sprite::setTexture(const std::string& name) {
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    if (!texture) return false;
    setTexture(texture);
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    // Also reached when only the texture changed.
    noteChanged();
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setFlippedX(bool flipped) {
    if (flipped != flippedX_) noteChanged();
    flippedX_ = flipped;
}

void Sprite::setFlippedY(bool flipped) {
    if (flipped != flippedY_) noteChanged();
    flippedY_ = flipped;
}

void Sprite::setBlendFunc(const BlendFunc& blend) {
    if (!(blend == blend_)) noteChanged();
    blend_ = blend;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = frame->getTexture();
    setTextureRect(frame->getRect());
}

SpriteFrame* Sprite::getSpriteFrame() const { return SpriteFrame::createWithTexture(texture_.get(), rect_); }

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_;
}

Rect Sprite::normalisedTextureRect() const {
    const Rect uv = texture_->uvFor(rect_);
    float u0 = uv.getMinX(), u1 = uv.getMaxX();
    float v0 = uv.getMinY(), v1 = uv.getMaxY();
    if (flippedX_) std::swap(u0, u1);
    if (flippedY_) std::swap(v0, v1);
    // A flip shows as a negative extent: u from 0.25 to 0.5, flipped in x, gives origin 0.5 and
    // width -0.25.
    return Rect(u0, v0, u1 - u0, v1 - v0);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    // These tests must come before the quad is made, as normalisedTextureRect() dereferences
    // texture_ without checking it.
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0 || displayedOpacity_ == 0) return;
    Vec2 shift;
    if (builtRevision_ != revision_ || !isShiftOf(builtTransform_, transform, shift)) {
        const Rect box(Vec2(), contentSize_);
        builtQuad_ = Quad::make(transform, box, normalisedTextureRect(), premultiply(displayedColor_, displayedOpacity_));
        builtBounds_ = transform.applyToRect(box);
        builtTransform_ = transform;
        builtRevision_ = revision_;
        // isShiftOf() may have written to shift; the new quad already lies at transform, so it
        // must go out unshifted.
        shift = Vec2();
    }
    if (shift == Vec2()) {
        renderer.drawQuads(texture_.get(), &builtQuad_, 1, blend_, builtBounds_);
        return;
    }
    // builtQuad_ stays as made, so each shift is measured from the same base and rounding does not
    // add up from frame to frame.
    quad_ = builtQuad_;
    shiftQuads(&builtQuad_, &quad_, 1, shift);
    renderer.drawQuads(texture_.get(), &quad_, 1, blend_, Rect(builtBounds_.origin + shift, builtBounds_.size));
}

}  // namespace engine
