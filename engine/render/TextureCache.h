#pragma once
// Textures by bare file name, loaded once through FileUtils and kept until
// removed, evicted or the cache is cleared. Small pictures are packed into
// shared atlas pages as they load, so the pictures of a screen draw in few
// calls; each stays a texture of its own, found by its name and knowing its
// path. The room a picture leaves in its page when it goes is used again.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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

    // Drops pictures read from files that nothing but the cache holds, least
    // recently asked for first, until those left unused take at most the
    // budget (at a scene change: the screen that went leaves its pictures).
    void evictUnused();
    // Bytes (width x height x 4 for RGBA8) of unused pictures kept for a
    // later screen; 16 MiB by default.
    void setUnusedBudget(std::size_t bytes) { unusedBudget_ = bytes; }
    // Bytes of the cached textures that nothing but the cache holds.
    std::size_t unusedBytes() const;

    // An atlas page with no pictures in it, for copyOntoPage(): one whose
    // pictures all went (pictures nothing shows give up their room first), else a new one.
    Texture2D* emptyPage();
    // Drops the pictures lying in atlas page `page` (every page when null) that
    // nothing but the cache holds, so their room can be used; not those asked
    // for since the last evictUnused(), whose pointers callers may still hold.
    void evictUnusedIn(const Texture2D* page);
    // Places a copy of the cached `picture` (read again from its file) in
    // `page` when it has room, and caches the copy under the picture's name
    // in its place; the old one lives on while nodes hold it. Returns that
    // name, or "" when nothing was copied.
    std::string copyOntoPage(const Texture2D* picture, Texture2D* page);

    ~TextureCache() { removeAllTextures(); }

    // Side of an atlas page in texels (4 MiB on the device); pictures of at
    // most kAtlasMaxArea texels whose sides fit a page with their padding go
    // into pages. Repeated edge texels around each picture keep filtering inside it.
    static constexpr int kAtlasPageSize = 1024;
    static constexpr int kAtlasPadding = 2;
    static constexpr int kAtlasMaxSide = kAtlasPageSize - 2 * kAtlasPadding;
    static constexpr int kAtlasMaxArea = 512 * 512;

private:
    // A run of free texels along a shelf: [x, x + width).
    struct Span {
        int x, width;
    };
    // A row of pictures of similar height in a page.
    struct Shelf {
        int y, height, cursorX;
        // Room left by pictures that went, left to right.
        std::vector<Span> free;
    };
    struct Page {
        RefPtr<Texture2D> texture;
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
    };
    struct Entry {
        Texture2D* texture;
        uint64_t lastUse;
    };
    // Places the premultiplied `picture` in a page with room, opening one when needed.
    Texture2D* placeInAtlas(const Image& picture, const std::string& path);
    // Places `picture` in `page` when it has room there, else nullptr.
    static Texture2D* placeInPage(Page& page, const Image& picture, const std::string& path);
    // Takes back into the shelves the room of the pictures that left `page`.
    static void reclaim(Page& page);
    Texture2D* openPage();

    std::unordered_map<std::string, Entry> textures_;
    std::vector<Page> pages_;
    uint64_t useClock_ = 0;
    // The use clock at the last evictUnused().
    uint64_t evictedAt_ = 0;
    std::size_t unusedBudget_ = std::size_t(16) << 20;
};

}  // namespace engine
