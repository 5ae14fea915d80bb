#pragma once
// Textures by bare file name, loaded once through FileUtils and kept until
// removed or the cache is cleared.
#include <string>
#include <unordered_map>

#include "engine/render/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture for `name` (bare name or path), loading it on first use;
    // nullptr and one log line when the file is missing or not a picture.
    Texture2D* addImage(const std::string& name);
    // Registers a texture made in code under `name` (replacing any earlier one), so nodes can name it.
    void addTexture(const std::string& name, Texture2D* texture);
    // A texture already loaded under `name`, or nullptr.
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    // Drops every cached texture (those still used by nodes live on until released).
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

    ~TextureCache() { removeAllTextures(); }

private:
    std::unordered_map<std::string, Texture2D*> textures_;
};

}  // namespace engine
