/*
 * Finds textures by name and loads them on a miss: addImage resolves the path, decodes the
 * picture, then either packs it into a shared page through placeInAtlas or gives it a texture of
 * its own. Each entry in the map holds one reference, taken when it is stored and released when it
 * is removed, so callers who keep a texture need their own. Failed loads are not stored, so the
 * next request tries again.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (auto* cached = getTextureForKey(name)) return cached;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name);
    if (path.empty()) {
        log("texture not found: %s", name.c_str());
        return nullptr;
    }
    Image image;
    if (!image.decode(files->getStringFromFile(path))) {
        log("texture is not a readable picture: %s", name.c_str());
        return nullptr;
    }
    Texture2D* texture = nullptr;
    // The area limit binds before the side limit for large pictures: 1020 x 257 is 262140 texels
    // and may go into a page, 1020 x 258 is 263160 and gets its own texture.
    if (image.width <= kAtlasMaxSide && image.height <= kAtlasMaxSide && image.width * image.height <= kAtlasMaxArea) {
        image.premultiplyAlpha();
        texture = placeInAtlas(image, path);
        // The pixels are already premultiplied here, which the second argument passes on.
        if (!texture) texture = Texture2D::createWithImage(std::move(image), true);
    } else {
        texture = Texture2D::createWithImage(std::move(image));
    }
    if (!texture) return nullptr;
    texture->setPath(path);
    texture->retain();
    textures_[name] = texture;
    return texture;
}

void TextureCache::addTexture(const std::string& name, Texture2D* texture) {
    if (!texture) return;
    // Retain before removing: if the same texture is already stored under this name, releasing it
    // first could delete it.
    texture->retain();
    removeTextureForKey(name);
    textures_[name] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    const auto it = textures_.find(name);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeAllTextures() {
    for (auto& [name, texture] : textures_) texture->release();
    textures_.clear();
    // Pages live on while pictures in them do; new pictures start new pages.
    pages_.clear();
}

Texture2D* TextureCache::placeInAtlas(const Image& picture, const std::string& path) {
    constexpr int kPadding = kAtlasPadding;
    const int width = picture.width + 2 * kPadding, height = picture.height + 2 * kPadding;
    auto placeIn = [&](Page& page) -> Texture2D* {
        // The lowest shelf that fits without wasting more than a third of its height.
        for (Shelf& shelf : page.shelves) {
            // Heights include padding. On a shelf 50 high, a padded height of 34 passes (102 >=
            // 100) and 33 does not (99 < 100).
            if (height > shelf.height || height * 3 < shelf.height * 2) continue;
            if (shelf.cursorX + width > kAtlasPageSize) continue;
            Texture2D* placed = page.texture->placeInPage(picture, path, shelf.cursorX + kPadding, shelf.y + kPadding, kPadding);
            shelf.cursorX += width;
            return placed;
        }
        // No shelf suited, so a new one, exactly as high as this picture, must fit below the
        // page's remaining height.
        if (page.nextShelfY + height > kAtlasPageSize) return nullptr;
        page.shelves.push_back({page.nextShelfY, height, width});
        page.nextShelfY += height;
        return page.texture->placeInPage(picture, path, kPadding, page.shelves.back().y + kPadding, kPadding);
    };
    for (Page& page : pages_)
        if (Texture2D* placed = placeIn(page)) return placed;
    Page& page = pages_.emplace_back();
    page.texture = Texture2D::createAtlasPage(kAtlasPageSize);
    return page.texture ? placeIn(page) : nullptr;
}

}  // namespace engine
