/*
 * Pairs a texture with a texel rectangle: both named factories load through the texture cache and
 * end in createWithTexture, which returns nullptr rather than a frame without a texture.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& name) {
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    // Tested here because the next line reads the texture's size.
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

SpriteFrame* SpriteFrame::create(const std::string& name, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rect;
    return autoreleaseIfBuilt(frame, true);
}

}  // namespace engine
