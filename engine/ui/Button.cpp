/*
 * Loads a button's pictures from the texture cache and draws the one that fits its state. The
 * touch state comes from Widget; the normal picture sets the content size, which is both the touch
 * box and the box every look is stretched over. Drawing keeps the last built quad and reuses it
 * while the button has only moved.
 */
#include "engine/ui/Button.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage) {
    auto* button = new Button();
    return autoreleaseIfBuilt(button, button->init(normalImage, pressedImage, disabledImage));
}

bool Button::init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage) {
    if (!Widget::init()) return false;
    // A missing picture leaves a zero-size button: it draws nothing and takes no touch.
    loadTextureNormal(normalImage);
    if (!pressedImage.empty()) loadTexturePressed(pressedImage);
    if (!disabledImage.empty()) loadTextureDisabled(disabledImage);
    return true;
}

// On failure the old picture and size stay as they were.
bool Button::loadTextureNormal(const std::string& name) {
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    if (!texture) return false;
    normal_ = texture;
    noteChanged();
    setContentSize(texture->getContentSize());
    return true;
}

bool Button::loadTexturePressed(const std::string& name) {
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    if (texture) pressed_ = texture;
    noteChanged();
    return texture != nullptr;
}

bool Button::loadTextureDisabled(const std::string& name) {
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    if (texture) disabled_ = texture;
    noteChanged();
    return texture != nullptr;
}

// Disabled wins over pressed, and a look without a picture falls through to the next, ending at
// the normal one, which may be null.
Texture2D* Button::currentTexture() const {
    if (!isEnabled() && disabled_) return disabled_.get();
    if (isHighlighted() && pressed_) return pressed_.get();
    return normal_.get();
}

void Button::draw(Renderer& renderer, const AffineTransform& transform) {
    Texture2D* texture = currentTexture();
    if (!texture || displayedOpacity_ == 0) return;
    Vec2 shift;
    // The tests short-circuit, so `shift` is worked out only when revision and texture still
    // match.
    if (builtRevision_ != revision_ || builtTexture_ != texture || !isShiftOf(builtTransform_, transform, shift)) {
        // Every look is drawn over the normal picture's box.
        const Rect whole(Vec2(), texture->getContentSize()), box(Vec2(), contentSize_);
        builtQuad_ = Quad::make(transform, box, texture->uvFor(whole), premultiply(displayedColor_, displayedOpacity_));
        builtBounds_ = transform.applyToRect(box);
        builtTransform_ = transform;
        builtTexture_ = texture;
        builtRevision_ = revision_;
        // The new quad already sits at `transform`, so nothing is left to shift.
        shift = Vec2();
    }
    if (shift == Vec2()) {
        renderer.drawQuads(texture, &builtQuad_, 1, BlendFunc::ALPHA_PREMULTIPLIED, builtBounds_);
        return;
    }
    // builtQuad_ stays unshifted: each shift is measured from builtTransform_, so moves never add
    // up.
    quad_ = builtQuad_;
    shiftQuads(&builtQuad_, &quad_, 1, shift);
    renderer.drawQuads(texture, &quad_, 1, BlendFunc::ALPHA_PREMULTIPLIED,
                       Rect(builtBounds_.origin + shift, builtBounds_.size));
}

bool Button::showsPicture(const std::string& name) const {
    if (!normal_ || name.empty()) return false;
    const std::string& path = normal_->getPath();
    if (!path.ends_with(name)) return false;
    // The name must start a path component: "play.png" matches "ui/play.png" but not
    // "ui/replay.png", where 'e' precedes it. Testing equal sizes first keeps the index from
    // wrapping below zero.
    return path.size() == name.size() || path[path.size() - name.size() - 1] == '/';
}

}  // namespace engine
