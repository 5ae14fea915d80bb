/*
 * Loads up to three pictures through the shared texture cache and draws the one that fits the
 * widget's state. The normal picture sets the content size, and the others are scaled into that
 * box. A failed load keeps whatever picture was there before.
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
    // An empty name means the look is not wanted, so the cache is not asked for it.
    if (!pressedImage.empty()) loadTexturePressed(pressedImage);
    if (!disabledImage.empty()) loadTextureDisabled(disabledImage);
    return true;
}

bool Button::loadTextureNormal(const std::string& name) {
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    if (!texture) return false;
    normal_ = texture;
    setContentSize(texture->getContentSize());
    return true;
}

bool Button::loadTexturePressed(const std::string& name) {
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    if (texture) pressed_ = texture;
    return texture != nullptr;
}

bool Button::loadTextureDisabled(const std::string& name) {
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    if (texture) disabled_ = texture;
    return texture != nullptr;
}

// Disabled wins over pressed, and a look without a picture falls through to the next test. The
// result is null only when the normal picture is missing and no other look applies.
Texture2D* Button::currentTexture() const {
    if (!isEnabled() && disabled_) return disabled_.get();
    if (isHighlighted() && pressed_) return pressed_.get();
    return normal_.get();
}

void Button::draw(Renderer& renderer, const AffineTransform& transform) {
    Texture2D* texture = currentTexture();
    if (!texture || displayedOpacity_ == 0) return;
    // Every look is drawn over the normal picture's box.
    const Rect whole(Vec2(), texture->getContentSize());
    renderer.drawQuad(texture, Quad::make(transform, Rect(Vec2(), contentSize_), texture->uvFor(whole),
                                          premultiply(displayedColor_, displayedOpacity_)));
}

// The character before the match must be a slash: "ok.png" matches "ui/ok.png" but not
// "ui/book.png". Comparing the sizes first keeps the index from wrapping below zero when the path
// is just the name.
bool Button::showsPicture(const std::string& name) const {
    if (!normal_ || name.empty()) return false;
    const std::string& path = normal_->getPath();
    if (!path.ends_with(name)) return false;
    return path.size() == name.size() || path[path.size() - name.size() - 1] == '/';
}

}  // namespace engine
