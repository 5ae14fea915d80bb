#include "engine/ui/GatherPictures.h"

#include <map>
#include <set>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NodeSearch.h"
#include "engine/ui/Button.h"

namespace engine {

namespace {

// Copies what `sprites` and `buttons` show onto `page`; false when one did not fit.
bool copyOnto(Texture2D* page, const std::vector<Sprite*>& sprites, const std::vector<Button*>& buttons) {
    TextureCache* cache = TextureCache::getInstance();
    // One copy per picture, however many nodes show it ("" when it could not be made).
    std::map<const Texture2D*, std::string> copied;
    bool all = true;
    const auto copyOf = [&](const Texture2D* picture) -> const std::string& {
        auto [it, added] = copied.try_emplace(picture);
        if (added) {
            it->second = cache->copyOntoPage(picture, page);
            all = all && !it->second.empty();
        }
        return it->second;
    };
    for (Sprite* sprite : sprites) {
        const Texture2D* picture = sprite->getTexture();
        // Only a sprite showing its whole picture: a part keeps its own rectangle.
        if (!picture || !picture->getPage() || picture->getPage() == page ||
            !(sprite->getTextureRect() == Rect(Vec2(), picture->getContentSize()))) {
            continue;
        }
        if (const std::string& name = copyOf(picture); !name.empty()) sprite->setTexture(cache->getTextureForKey(name));
    }
    for (Button* button : buttons) {
        const Texture2D* picture = button->getNormalTexture();
        if (!picture || !picture->getPage() || picture->getPage() == page) continue;
        if (const std::string& name = copyOf(picture); !name.empty()) button->loadTextureNormal(name);
    }
    return all;
}

}  // namespace

void gatherPictures(Node* root) {
    const std::vector<Sprite*> sprites = allOfType<Sprite>(root);
    const std::vector<Button*> buttons = allOfType<Button>(root);
    // Texels of the distinct pictures shown, page by page.
    std::map<Texture2D*, long> texels;
    std::set<const Texture2D*> seen;
    const auto count = [&](const Texture2D* picture) {
        if (!picture || !picture->getPage() || !seen.insert(picture).second) return;
        texels[picture->getPage()] += long(picture->getPixelsWide()) * picture->getPixelsHigh();
    };
    for (Sprite* sprite : sprites) count(sprite->getTexture());
    for (Button* button : buttons) count(button->getNormalTexture());
    if (texels.size() < 2) return;
    Texture2D* page = nullptr;
    for (const auto& [candidate, area] : texels)
        if (!page || area > texels[page]) page = candidate;
    TextureCache* cache = TextureCache::getInstance();
    // What lies there unshown gives its room first.
    cache->evictUnusedIn(page);
    if (copyOnto(page, sprites, buttons)) return;
    // No room there: all of them onto a page of their own; the pages they
    // leave are used again by the screens after.
    if (Texture2D* empty = cache->emptyPage()) copyOnto(empty, sprites, buttons);
}

}  // namespace engine
