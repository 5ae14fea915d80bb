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
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    if (!texture) return nullptr;
    texture->setPath(path);
    texture->retain();
    textures_[name] = texture;
    return texture;
}

void TextureCache::addTexture(const std::string& name, Texture2D* texture) {
    if (!texture) return;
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
}

}  // namespace engine
