/*
 * Draws one texture as up to nine quads cut by a centre rectangle. Both create functions load the
 * texture through the cache and end in createWithTexture, whose init sets the cap insets and
 * starts the box at the picture's own size. The insets are clamped to the picture when set, and
 * draw works out the slices afresh from them and the current content size.
 */
#include "engine/render/NineSliceSprite.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

NineSliceSprite* NineSliceSprite::create(const std::string& name) {
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    const float w = texture ? float(texture->getPixelsWide()) : 0, h = texture ? float(texture->getPixelsHigh()) : 0;
    return createWithTexture(texture, Rect(w / 3, h / 3, w / 3, h / 3));
}

NineSliceSprite* NineSliceSprite::create(const std::string& name, const Rect& capInsets) {
    return createWithTexture(TextureCache::getInstance()->addImage(name), capInsets);
}

NineSliceSprite* NineSliceSprite::createWithTexture(Texture2D* texture, const Rect& capInsets) {
    auto* node = new NineSliceSprite();
    return autoreleaseIfBuilt(node, node->initWithTexture(texture, capInsets));
}

bool NineSliceSprite::initWithTexture(Texture2D* texture, const Rect& capInsets) {
    if (!Node::init()) return false;
    // Must come before setCapInsets and setContentSize: both use getOriginalSize, which is empty
    // while there is no texture, so the insets would be clamped to nothing.
    texture_ = texture;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCapInsets(capInsets);
    setContentSize(getOriginalSize());
    return true;
}

Size NineSliceSprite::getOriginalSize() const { return texture_ ? texture_->getContentSize() : Size(); }

void NineSliceSprite::setCapInsets(const Rect& capInsets) {
    const Size original = getOriginalSize();
    // Keep the centre inside the picture so every slice has a size >= 0.
    const float x0 = std::clamp(capInsets.getMinX(), 0.0f, original.width);
    const float y0 = std::clamp(capInsets.getMinY(), 0.0f, original.height);
    // The lower bound x0 keeps the width from going negative. In a picture 30 wide, insets from 25
    // to 35 become 25 to 30.
    const float x1 = std::clamp(capInsets.getMaxX(), x0, original.width);
    const float y1 = std::clamp(capInsets.getMaxY(), y0, original.height);
    capInsets_ = Rect(x0, y0, x1 - x0, y1 - y0);
    noteChanged();
}

void NineSliceSprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!texture_ || displayedOpacity_ == 0 || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    const Size original = getOriginalSize();
    // Texel columns and rows of the slices (rows counted from the top).
    const float tx[4] = {0, capInsets_.getMinX(), capInsets_.getMaxX(), original.width};
    const float ty[4] = {0, capInsets_.getMinY(), capInsets_.getMaxY(), original.height};
    // Borders shrink evenly when the box is smaller than the two borders together.
    const float left = tx[1], right = original.width - tx[2];
    const float top = ty[1], bottom = original.height - ty[2];
    // With borders of 10 and 10, a box 15 wide gives 0.75, so each border takes 7.5 and the centre
    // none; a box 100 wide keeps them at 10. The tiny floor avoids dividing by zero when there are
    // no borders.
    const float sx = std::min(1.0f, contentSize_.width / std::max(left + right, 1e-6f));
    const float sy = std::min(1.0f, contentSize_.height / std::max(top + bottom, 1e-6f));
    const float px[4] = {0, left * sx, contentSize_.width - right * sx, contentSize_.width};
    // Node space has y up: the top texel row ends at the box's top.
    const float py[4] = {contentSize_.height, contentSize_.height - top * sy, bottom * sy, 0};

    const Color4B color = premultiply(displayedColor_, displayedOpacity_);
    Quad quads[9];
    std::size_t count = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float w = px[col + 1] - px[col];
            const float h = py[row] - py[row + 1];
            // Slices without area are skipped, so count may end below nine.
            if (w <= 0 || h <= 0) continue;
            // Texel rows run down while py falls, so row 0 pairs the picture's top with the box's
            // top, and py[row + 1] is the quad's lower edge.
            const Rect uv = texture_->uvFor(Rect(tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]));
            quads[count++] = Quad::make(transform, Rect(px[col], py[row + 1], w, h), uv, color);
        }
    }
    renderer.drawQuads(texture_.get(), quads, count);
}

}  // namespace engine
